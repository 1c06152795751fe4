// Every scene the game registers, checked the way a player would never notice its faults: a field,
// animation state, flag, child path or operation that content names wrongly only ever shows as a
// log line, and a reference content forgot to bind is just null. So each scene is built, every
// template is copied once and every animation state of the copies is played, the bot plays a few
// seconds, and then nothing may have been logged, every declared reference must point somewhere and
// every sprite must have a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Content.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Slider.h"
#include "platform/render/SpriteRenderer.h"
#include "play/Autoplay.h"
#include "play/Systems.h"

namespace {

using eng::GameObject;

std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  for (eng::Transform* p = o.transform()->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
  return path;
}

void Subtree(GameObject* root, std::vector<GameObject*>& out) {
  out.push_back(root);
  for (eng::Transform* child : root->transform()->children()) Subtree(child->gameObject(), out);
}

/// The roots of the scene's templates.
std::vector<GameObject*> Templates(const eng::Scene& scene) {
  std::vector<GameObject*> out;
  for (auto& o : scene.objects()) {
    eng::Transform* parent = o->transform()->parent();
    if (o->isTemplate() && parent && !parent->gameObject()->isTemplate() && !o->destroyQueued()) out.push_back(o.get());
  }
  return out;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

/// What the scene data of `o` gets wrong without any log line: unbound references, sprites without
/// a picture, listeners calling nothing, controllers naming states or flags they lack.
void CheckSceneData(GameObject& o, std::set<std::string>& problems) {
  const std::string where = " on \"" + PathOf(o) + "\"";
  for (auto& c : o.components()) {
    for (const eng::FieldRef& f : eng::ListFields(*c))
      if (f.unbound && f.unbound(f.ptr)) problems.insert(std::string(c->TypeName()) + "." + f.name + " is not bound" + where);
    auto checkCalls = [&](const std::vector<eng::PersistentCall>& calls, const char* what) {
      for (const eng::PersistentCall& call : calls) {
        eng::Component* target = call.target.Get();
        if (!target || !eng::FindOp(*target, call.op))
          problems.insert(std::string(what) + " calls no operation \"" + call.op + "\"" + where);
      }
    };
    if (auto* b = dynamic_cast<eng::Button*>(c.get())) checkCalls(b->onClick.persistent, "a button");
    if (auto* s = dynamic_cast<eng::Slider*>(c.get())) checkCalls(s->onValueChanged, "a slider");
    if (auto* r = dynamic_cast<eng::SpriteRenderer*>(c.get()); r && !r->sprite)
      problems.insert("a sprite renderer has no picture" + where);
    if (auto* a = dynamic_cast<eng::Animator*>(c.get())) {
      const eng::AnimatorController* ctl = a->controller.get();
      if (!ctl) {
        problems.insert("an animator has no controller" + where);
        continue;
      }
      auto state = [&](const std::string& name, const char* role) {
        if (!ctl->Find(name)) problems.insert(std::string(role) + " \"" + name + "\" is no state" + where);
      };
      if (!ctl->defaultState.empty()) state(ctl->defaultState, "the default state");
      for (const eng::AnimTransition& t : ctl->transitions) {
        if (!t.from.empty()) state(t.from, "a transition from");
        state(t.to, "a transition to");
        for (const eng::AnimCondition& cond : t.conditions)
          if (!Contains(cond.trigger ? ctl->triggers : ctl->bools, cond.parameter))
            problems.insert("a transition waits for an undeclared " + std::string(cond.trigger ? "trigger" : "flag") +
                               " \"" + cond.parameter + "\"" + where);
      }
    }
  }
}

/// Plays every state of every animator in `objects` through once: unknown children, colours and
/// event operations log as they are met.
void PlayEveryState(const std::vector<eng::Ref<GameObject>>& objects) {
  for (const eng::Ref<GameObject>& ref : objects) {
    GameObject* o = ref.Get();
    if (!o || o->destroyQueued()) continue;
    auto* a = o->GetComponent<eng::Animator>();
    if (!a || !a->controller || !a->isActiveAndEnabled()) continue;
    auto controller = a->controller;  // an event may end the object; the clips stay alive here
    for (const eng::AnimationClip& clip : controller->states) {
      if (!a->isActiveAndEnabled()) break;
      a->Play(clip.name);
      for (int i = 0; i < 4 && a->isActiveAndEnabled(); i++) a->Tick(std::max(clip.length, 0.01f) / 3);
    }
  }
}

struct SceneLint : ::testing::Test {
};

TEST_F(SceneLint, EveryRegisteredSceneBuildsCopiesAndPlaysWithoutAWord) {
  TestEngine t(7);
  eng::LogCapture log;
  play::SystemOptions options;
  options.headless = true;
  options.drawHeadless = true;  // labels and pictures are drawn, so what they lack is logged
  play::InstallSystems(*t.engine, options);
  play::Autoplay::Install(*t.engine);
  content::RegisterScenes(*t.engine);
  std::vector<std::string> scenes = t.engine->sceneNames();
  ASSERT_FALSE(scenes.empty());
  // In the menu the bot presses play (a first play: into the tutorial); in the interlude it goes
  // on, as after the first world.
  t.store.Set(keys::WorldName, ::scenes::World1);
  t.store.Set(keys::NextWorldName, ::scenes::World(2));
  // The first-start message was heard already: the few seconds of play go to the menu's button,
  // not to three pages of story (the bot reading radio messages is tried elsewhere).
  t.store.Set(keys::StartInfo, 1);
  // Setting up the systems may say why a device is missing; the scenes must say nothing.
  log.Clear();

  for (const std::string& name : scenes) {
    SCOPED_TRACE("scene " + name);
    ASSERT_TRUE(t.engine->LoadSceneNow(name));
    eng::Scene& scene = *t.engine->activeScene();
    std::set<std::string> problems;  // a copy repeats its template's: once is enough
    std::vector<GameObject*> built;
    for (auto& o : scene.objects()) built.push_back(o.get());
    for (GameObject* o : built) CheckSceneData(*o, problems);

    // Each template copied once, far to the side of the play, its states all played.
    std::vector<GameObject*> templates = Templates(scene);
    EXPECT_FALSE(templates.empty());
    std::vector<eng::Ref<GameObject>> copies;  // the copies' whole trees; a copy may end itself
    float x = 100;
    for (GameObject* tpl : templates) {
      GameObject* copy = scene.Instantiate(*tpl, {x += 10, 0, 0});
      std::vector<GameObject*> tree;
      Subtree(copy, tree);
      for (GameObject* o : tree) {
        CheckSceneData(*o, problems);
        copies.emplace_back(o);
      }
    }
    t.Frames(2);
    PlayEveryState(copies);
    t.Frames(2);
    for (const eng::Ref<GameObject>& ref : copies)
      if (GameObject* copy = ref.Get(); copy && !copy->transform()->parent() && !copy->destroyQueued()) scene.Destroy(copy);

    // A few seconds of the bot playing the scene. Only the menu and the interlude are left
    // meanwhile, by their play and go-on buttons (the worlds they lead to have their own turn).
    const size_t loaded = t.engine->scenesLoaded().size();
    t.Frames(300);
    if (name == ::scenes::MainMenu || name == ::scenes::PhotoWorld)
      EXPECT_EQ(t.engine->scenesLoaded().size(), loaded + 1) << "the bot pressed the button once";
    else
      ASSERT_EQ(t.engine->activeScene(), &scene) << "the scene changed while it was played";

    std::ostringstream all;
    for (const std::string& p : problems) all << p << "\n";
    EXPECT_EQ(all.str(), "");
    EXPECT_EQ(log.Text(), "");
    log.Clear();
  }
}

}  // namespace
