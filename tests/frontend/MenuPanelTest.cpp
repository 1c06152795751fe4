// The menu's panels, pause and focus, in small scenes built for the rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/OpenManu.h"
#include "frontend/Pause.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/input/Device.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"

namespace {

using eng::GameObject;

// The first name becomes the default state, so the order of the list matters and the list must not
// be empty: front() on an empty vector is undefined.
std::shared_ptr<eng::AnimatorController> States(std::vector<std::string> names) {
  auto c = std::make_shared<eng::AnimatorController>();
  for (auto& n : names) c->states.push_back({n, 0.2f, false, {}, {}});
  c->defaultState = names.front();
  return c;
}

eng::Animator* AnimatorOn(eng::Scene& s, const char* name, std::vector<std::string> states) {
  auto* a = s.CreateObject(name)->AddComponent<eng::Animator>();
  a->controller = States(std::move(states));
  return a;
}

/// A panel template as the menu's panels are: a shade, a close button child, the two states.
GameObject* PanelTemplate(eng::Scene& s, const char* name) {
  GameObject* panel = s.CreateTemplate(name);
  // ShowMenu comes first and is therefore the default state of the panel.
  panel->AddComponent<eng::Animator>()->controller =
      States({std::string(anims::ShowMenu), std::string(anims::HideMenu)});
  // The child needs exactly this name, since CloseOf finds the button by it.
  GameObject* close = s.CreateObject(std::string(objects::CloseButton), panel->transform());
  close->AddComponent<eng::Button>();
  return panel;
}

/// Counts the calls a scene-data listener makes.
class Counter final : public eng::Behaviour {
  ENG_COMPONENT(Counter)
 public:
  int calls = 0;
  void Hit() { calls++; }
  // Wraps Hit as a named operation, which lets CallTo build a scene-data call to it; Fields then
  // makes it visible to the engine.
  static constexpr eng::Operation<&Counter::Hit> hitOp{"Hit"};
  void Fields(eng::FieldVisitor& v) override { v(*this, hitOp); }
};

/// Two menu buttons with their openers over two panel templates, the figure and the button group.
struct Menu : ::testing::Test {
  TestEngine t;
  // These raw pointers refer to objects of the loaded scene and are valid only as long as that
  // scene and the object live.
  eng::Animator* figure = nullptr;
  eng::Animator* buttons = nullptr;
  GameObject* canvas = nullptr;
  GameObject* first = nullptr;   // templates
  GameObject* second = nullptr;
  OpenManu* a = nullptr;  // openers
  OpenManu* b = nullptr;

  void SetUp() override {
    eng::AddAnimation(*t.engine);
    t.Load([&](eng::Scene& s) {
      canvas = s.CreateObject(std::string(objects::Canvas));
      canvas->AddComponent<eng::Canvas>();
      // "Shown" comes first as a neutral start, so a later hide or show state proves that an
      // opener played it.
      figure = AnimatorOn(s, "PlayerJumping", {"Shown", std::string(anims::HidePlayer), std::string(anims::ShowPlayer)});
      buttons = AnimatorOn(s, "Buttons", {"Shown", std::string(anims::HideButtons), std::string(anims::ShowButtons)});
      first = PanelTemplate(s, "FirstPanel");
      second = PanelTemplate(s, "SecondPanel");
      // Walks over the addresses of the two members, so each opener is stored in the fixture as it
      // is made. Both get the same figure and button group.
      for (OpenManu** opener : {&a, &b}) {
        *opener = s.CreateObject("MenuButton", canvas->transform())->AddComponent<OpenManu>();
        eng::Set(**opener, OpenManu::playerJumpingField, figure);
        eng::Set(**opener, OpenManu::buttonsField, buttons);
      }
    });
  }

  static eng::Button* CloseOf(OpenManu* opener) {
    // The opener must already have a panel: before its first successful MenuOpen, menu() is null
    // and this would dereference it.
    return opener->menu()->transform()->Find(objects::CloseButton)->gameObject()->GetComponent<eng::Button>();
  }
  int CopiesNamed(const std::string& name) const {
    int n = 0;
    // The bool adds 0 or 1. Templates carry the same name as their copies, so they are left out
    // and only real panels are counted.
    for (auto& o : t.engine->activeScene()->objects()) n += o->name == name && !o->isTemplate();
    return n;
  }
};

TEST_F(Menu, TwoMenuButtonsInARowOpenOnlyTheFirstUntilItIsClosed) {
  a->MenuOpen(first);
  // The opening by the first button has already reached this opener through the event, so it
  // counts as open and makes no panel of its own.
  b->MenuOpen(second);
  ASSERT_NE(a->menu(), nullptr);
  EXPECT_EQ(b->menu(), nullptr) << "the second press does nothing while a panel is open";
  EXPECT_TRUE(a->isOpen());
  EXPECT_TRUE(b->isOpen()) << "every opener hears of the opening";
  EXPECT_EQ(a->menu()->transform()->parent(), canvas->transform());
  EXPECT_EQ(figure->currentState(), anims::HidePlayer);
  EXPECT_EQ(buttons->currentState(), anims::HideButtons);
  EXPECT_EQ(a->menu()->GetComponent<eng::Animator>()->currentState(), anims::ShowMenu);

  // The click runs the listener that the first opener put on its panel's button. The closing then
  // reaches both openers and brings the figure and the buttons back.
  CloseOf(a)->Click();
  EXPECT_FALSE(a->isOpen());
  EXPECT_FALSE(b->isOpen());
  EXPECT_EQ(figure->currentState(), anims::ShowPlayer);
  EXPECT_EQ(buttons->currentState(), anims::ShowButtons);
  EXPECT_EQ(a->menu()->GetComponent<eng::Animator>()->currentState(), anims::HideMenu);
  EXPECT_TRUE(a->menu()->activeSelf()) << "a closed panel is only animated out of view";

  b->MenuOpen(second);
  ASSERT_NE(b->menu(), nullptr) << "once the first is closed, the second opens";
  // isOpen cannot tell the openers apart, since it turns true for both. The first one also still
  // holds its hidden panel, so showsItsPanel is what says whose panel is up.
  EXPECT_TRUE(b->showsItsPanel());
  EXPECT_FALSE(a->showsItsPanel());
}

TEST_F(Menu, OpeningAgainReusesThePanelWithExactlyOneCloseListener) {
  a->MenuOpen(first);
  GameObject* panel = a->menu();
  // A listener of the close button's own scene data stays through every opening and closing.
  auto* counter = panel->AddComponent<Counter>();
  CloseOf(a)->onClick.persistent.push_back(eng::CallTo(*counter, Counter::hitOp));
  // Still 1 right after a persistent call was added: listenerCount leaves scene-data calls out and
  // counts the opener's own listener.
  EXPECT_EQ(CloseOf(a)->onClick.listenerCount(), 1u);
  for (int round = 0; round < 3; round++) {
    CloseOf(a)->Click();
    // Closing takes the opener's listener off and the next opening adds it again, so the count
    // goes 1, 0, 1 in each round. Were it not removed, the rounds would pile up listeners.
    EXPECT_EQ(CloseOf(a)->onClick.listenerCount(), 0u) << "round " << round;
    a->MenuOpen(first);
    EXPECT_EQ(a->menu(), panel) << "round " << round;
    EXPECT_EQ(CloseOf(a)->onClick.listenerCount(), 1u) << "round " << round;
  }
  // One click per round, and each reached the scene-data call, so removing the opener's listener
  // leaves that call in place.
  EXPECT_EQ(counter->calls, 3);
  EXPECT_EQ(CopiesNamed("FirstPanel"), 1);
  // One close ends the opening: one close-menu event, every opener closed.
  CloseOf(a)->Click();
  // The opener's listener went with the first click, so this one finds nothing of the opener's to
  // run and the panel stays in its hide state.
  CloseOf(a)->Click();
  EXPECT_FALSE(a->isOpen());
  EXPECT_EQ(a->menu()->GetComponent<eng::Animator>()->currentState(), anims::HideMenu);
}

TEST_F(Menu, AnOpenerCalledWithAnotherTemplateShowsItsFirstPanel) {
  a->MenuOpen(first);
  CloseOf(a)->Click();
  // The template matters only for an opener's first panel. After that the kept copy is shown
  // again, and the second template is never copied.
  a->MenuOpen(second);
  EXPECT_EQ(a->menu()->name, "FirstPanel");
  EXPECT_EQ(CopiesNamed("SecondPanel"), 0);
  EXPECT_EQ(a->menu()->GetComponent<eng::Animator>()->currentState(), anims::ShowMenu);
}

TEST_F(Menu, AnOpenerHearsEachEventOnceWhateverItsObjectWentThrough) {
  // Switched off and on again, and then destroyed: it neither doubles nor outlives its object.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  // Two openers with one subscription each make 2. Had switching off and on subscribed again
  // without unsubscribing, the count would be 3.
  EXPECT_EQ(EventManager::Of(*t.engine).OnOpenMenu.Count(), 2u);
  EXPECT_EQ(EventManager::Of(*t.engine).OnCloseMenu.Count(), 2u);
  t.engine->activeScene()->Destroy(b->gameObject());
  // A frame passes after Destroy before the counts are read; by then only the first opener's
  // subscription may be left.
  t.Frames(1);
  EXPECT_EQ(EventManager::Of(*t.engine).OnOpenMenu.Count(), 1u);
  EXPECT_EQ(EventManager::Of(*t.engine).OnCloseMenu.Count(), 1u);
}

/// A run's pause: the button's Pause over a panel, on a canvas the UI routes presses to.
struct Pausing : ::testing::Test {
  TestEngine t;
  Pause* pause = nullptr;
  GameObject* panel = nullptr;

  void SetUp() override {
    // Scale 1 stands for a running game, the state from which the focus tests start.
    t.context().time().SetTimeScale(1);
    t.Load([&](eng::Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<eng::Canvas>();
      panel = s.CreateObject("PausePanel", canvas->transform());
      pause = s.CreateObject("PauseButton", canvas->transform())->AddComponent<Pause>();
      eng::Set(*pause, Pause::pauseBackgroundField, panel);
      // The panel starts hidden, so finding it active later shows that the pause opened it.
      panel->SetActive(false);
    });
  }
  void TearDown() override { t.context().time().SetTimeScale(1); }
};

// A press looks at the clock and not at the panel: a scale of 0 means resume, anything else means
// stop. That is why a clock stopped by the end-of-run panel, with the pause panel hidden, goes to
// 1 on the first press.
TEST_F(Pausing, PauseAndResumeComeBackToFullSpeed) {
  struct Case {
    const char* name;
    float before;
    bool panelBefore;
    // Resuming sets full speed instead of the earlier one: from 0.65 the first press gives 0 and
    // the second gives 1.
    std::vector<std::pair<float, bool>> presses;  // time scale and panel after each press
  } cases[] = {
      {"running", 1, false, {{0, true}, {1, false}}},
      {"slowed by a slow platform", 0.65f, false, {{0, true}, {1, false}}},
      {"stopped by the end-of-run panel", 0, false, {{1, false}}},
      {"paused", 0, true, {{1, false}, {0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting state is set directly, without Pause, so a press has to work from the clock as
    // it finds it, whoever stopped it.
    t.context().time().SetTimeScale(c.before);
    panel->SetActive(c.panelBefore);
    for (auto [scale, shown] : c.presses) {
      pause->StartPause();
      EXPECT_EQ(t.context().time().timeScale(), scale);
      EXPECT_EQ(panel->activeSelf(), shown);
      // isPaused agrees with the panel after each press, also when the pause did not stop the
      // clock itself.
      EXPECT_EQ(pause->isPaused(), shown);
    }
  }
}

TEST_F(Pausing, LosingFocusPausesARunAndGettingItBackDoesNotResume) {
  eng::Application::Of(t.engine->context()).ReportFocus(false);
  EXPECT_EQ(t.context().time().timeScale(), 0);
  EXPECT_TRUE(panel->activeSelf());
  eng::Application::Of(t.engine->context()).ReportFocus(true);
  EXPECT_EQ(t.context().time().timeScale(), 0) << "the player resumes, not the focus";
  EXPECT_TRUE(panel->activeSelf());

  // A stopped clock stays as it is: paused already, or the end of the run showing.
  eng::Application::Of(t.engine->context()).ReportFocus(false);
  EXPECT_TRUE(panel->activeSelf());
  eng::Application::Of(t.engine->context()).ReportFocus(true);
  // The clock is at 0 from the first loss of focus, so this press sets it to 1 and hides the
  // panel.
  pause->StartPause();  // resume
  t.context().time().SetTimeScale(0);  // the end-of-run panel
  // StartPause toggles, so calling it here without looking at the clock would turn 0 into 1 and
  // set the finished run going. The loss of focus must leave both clock and panel alone.
  eng::Application::Of(t.engine->context()).ReportFocus(false);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(t.context().time().timeScale(), 0);
}

TEST_F(Pausing, APauseThatIsOffOrGoneNoLongerListensToFocus) {
  // With its object inactive the pause drops its focus listener, so the loss below leaves the
  // scale at 1.
  pause->gameObject()->SetActive(false);
  eng::Application::Of(t.engine->context()).ReportFocus(false);
  EXPECT_EQ(t.context().time().timeScale(), 1);
  // Focus is given back before the object is switched on, so that the next report is again a
  // change from focused to unfocused.
  eng::Application::Of(t.engine->context()).ReportFocus(true);
  pause->gameObject()->SetActive(true);
  eng::Application::Of(t.engine->context()).ReportFocus(false);
  EXPECT_EQ(t.context().time().timeScale(), 0) << "on again, it listens again";
  eng::Application::Of(t.engine->context()).ReportFocus(true);
  // Resumes to scale 1 before the scene is replaced; otherwise the last check could not tell an
  // ignored focus loss from a clock that was already stopped.
  pause->StartPause();

  // The scene goes: the listener must go with it (a call into the freed Pause would crash).
  t.Load([](eng::Scene&) {});
  eng::Application::Of(t.engine->context()).ReportFocus(false);
  EXPECT_EQ(t.context().time().timeScale(), 1);
}

}  // namespace
