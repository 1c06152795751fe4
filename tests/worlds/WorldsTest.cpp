// The chain of worlds: the portal's label, its two-second pull and the keys it writes, the off-screen
// arrow's show and stop rules, and the interlude's records, closing message and way on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/GameFixture.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Text.h"
#include "worlds/PhotoWorld.h"
#include "worlds/Pointer.h"
#include "worlds/Portal.h"

namespace {

using eng::GameObject;

GameObject* Named(eng::Scene& scene, std::string_view name) {
  for (auto& o : scene.objects())
    if (o->name == name && !o->isTemplate()) return o.get();
  return nullptr;
}

/// A portal leading to `next` ("Forest" by name) at `position`, with its label.
Portal* AddPortal(eng::Scene& s, eng::Vector3 position, const char* next = "World2") {
  GameObject* o = s.CreateObject("Portal");
  o->transform()->SetPosition(position);
  auto* trigger = o->AddComponent<eng::CircleCollider2D>();
  trigger->radius = 0.5f;
  trigger->isTrigger = true;
  GameObject* canvas = s.CreateObject("Hud", o->transform());
  canvas->AddComponent<eng::Canvas>();
  auto* label = s.CreateObject("Name", canvas->transform())->AddComponent<eng::Text>();
  auto* portal = o->AddComponent<Portal>();
  eng::Set(*portal, Portal::worldNextNameField, std::string(next));
  eng::Set(*portal, Portal::portalNameField, std::string("Forest"));
  eng::Set(*portal, Portal::portalNameTextField, label);
  return portal;
}

/// A character that stays where it is put: its body removed, as a portal does.
GameObject* StillCharacter(eng::Scene& s, const content::RunTemplates& t, eng::Vector3 at) {
  GameObject* c = content::BuildCharacter(s, t, at);
  s.Destroy(c->GetComponent<eng::Rigidbody2D>());
  return c;
}

// What the portal's label shows, from the destination's stored "PortalJumps" value.
TEST(PortalLabel, NamesTheDestinationOnlyOnceItWasCompleted) {
  struct Case {
    const char* name;
    int stored;           // -1: absent
    bool asText = false;  // the achievement counter's text instead of the integer
    const char* shows;
  } cases[] = {
      {"never completed", -1, false, "???"},
      {"completed", 1, false, "Forest"},
      {"another number", 2, false, "???"},
      {"still the counter's text", 1, true, "???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    if (c.stored >= 0 && c.asText) w.t.store.SetString(keys::PortalJumps("World2").name, std::to_string(c.stored));
    if (c.stored >= 0 && !c.asText) w.t.store.Set(keys::PortalJumps("World2"), c.stored);
    eng::Text* label = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates&) {
      AddPortal(s, {0, 20, 0});
      label = Named(s, "Name")->GetComponent<eng::Text>();
    });
    EXPECT_EQ(label->text(), c.shows);
  }
}

// A world's own portal carries its destination's name in the player's language.
TEST(PortalLabel, TheWorldsPortalNamesItsDestinationInThePlayersLanguage) {
  struct Case {
    int lang;
    const char* name;
  } cases[] = {{0, "Forest"}, {1, "Лес"}, {5, "森"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine t;
    t.store.Set(keys::LangId, c.lang);
    t.Load([](eng::Scene& s) { content::BuildWorld(s, *content::FindWorld(scenes::World1)); });
    const std::string* name = nullptr;
    for (auto& o : t.scene().objects())
      if (auto* portal = o->GetComponent<Portal>()) name = eng::GetField<std::string>(*portal, "_portalName");
    ASSERT_TRUE(name) << "World1 has a portal";
    EXPECT_EQ(*name, c.name);
  }
}

// The world cycle's portal step: the keys appear only once the pull has lasted two seconds, and in
// the types the interlude reads.
TEST(PortalEntry, PullsThePlayerInAndRecordsTheWorldOnlyAfterTwoSeconds) {
  GameWorld w;
  w.t.engine->RegisterScene(std::string(scenes::PhotoWorld), [](eng::Scene&) {});
  GameObject* character = nullptr;
  Portal* portal = nullptr;
  w.t.Load(
      [&](eng::Scene& s) {
        w.templates = content::BuildRunTemplates(s);
        content::BuildCamera(s, 0, false);
        character = content::BuildCharacter(s, w.templates, {0, 1.2f, 0});
        portal = AddPortal(s, {0, 0, 0}, "World4");
      },
      "World3");
  ASSERT_LT(w.RunUntil([&] { return portal->isTeleport(); }, 120), 120) << "the falling player reached the portal";
  EXPECT_TRUE(character->GetComponent<Player>()->IsTeleport);
  w.Frames(1);
  EXPECT_EQ(character->GetComponent<eng::Rigidbody2D>(), nullptr) << "no body: it neither falls nor collides";
  EXPECT_TRUE(character->GetComponent<eng::Animator>()->GetBool(anims::IsTeleport));
  EXPECT_EQ(w.events.Count("Quest:ToPortal:1"), 1);

  w.Frames(60 * 2 - 4);
  EXPECT_EQ(w.scene().name(), "World3");
  for (std::string_view key : {keys::NextWorldName.name, keys::WorldName.name, std::string_view("World3")})
    EXPECT_FALSE(w.t.store.HasKey(key)) << key << " is written only when the two seconds are over";
  EXPECT_EQ(w.events.Count("Quest:ToPortal:1"), 1) << "touching it again counts nothing";

  w.Frames(4);
  EXPECT_EQ(w.scene().name(), scenes::PhotoWorld);
  EXPECT_EQ(w.t.store.Get(keys::NextWorldName), "World4");
  EXPECT_EQ(w.t.store.Get(keys::WorldName), "World3");
  EXPECT_EQ(w.t.store.GetInt("World3"), 1);
}

TEST(PortalEntry, LeavingTheWorldDuringThePullRecordsNothing) {
  GameWorld w;
  w.t.engine->RegisterScene(std::string(scenes::MainMenu), [](eng::Scene&) {});
  Portal* portal = nullptr;
  w.t.Load(
      [&](eng::Scene& s) {
        w.templates = content::BuildRunTemplates(s);
        content::BuildCamera(s, 0, false);
        content::BuildCharacter(s, w.templates, {0, 0.2f, 0});
        portal = AddPortal(s, {0, 0, 0});
      },
      "World3");
  ASSERT_LT(w.RunUntil([&] { return portal->isTeleport(); }, 60), 60);
  w.t.engine->LoadScene(scenes::MainMenu);
  w.Frames(60 * 3);
  EXPECT_FALSE(w.t.store.HasKey(keys::NextWorldName));
  EXPECT_FALSE(w.t.store.HasKey("World3"));
}

// The pull: 1 unit a second toward the middle, shrinking as it goes, both stopping in time.
TEST(PortalEntry, ThePlayerDriftsToTheMiddleAndShrinksUnlessItFacesLeft) {
  struct Case {
    const char* name;
    float startX;
    float scaleX;
    float endScaleX;
  } cases[] = {
      {"facing right: shrinks to 0.3", 1, 1, 0.3f},
      {"close by: stops shrinking as it arrives", 0.6f, 1, 0.5f},
      {"facing left: keeps its size", 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    GameObject* character = nullptr;
    Portal* portal = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      character = StillCharacter(s, t, {c.startX, 0, 0});
      character->transform()->SetLocalScale({c.scaleX, 1, 1});
      portal = AddPortal(s, {0, 0, 0});
    });
    // A body-less character meets no trigger: it is handed to the portal as touching it.
    auto* collider = character->GetComponent<eng::Collider2D>();
    ASSERT_TRUE(collider);
    portal->OnTriggerEnter2D(*collider);
    ASSERT_TRUE(portal->isTeleport());
    const float x0 = character->transform()->position().x;
    w.Frames(15);  // a quarter of a second
    EXPECT_NEAR(x0 - character->transform()->position().x, 0.25f, 0.02f);
    w.Frames(90);
    EXPECT_NEAR(character->transform()->position().x, 0.1f, 0.02f) << "stops within 0.1 of the middle";
    EXPECT_NEAR(character->transform()->localScale().x, c.endScaleX, 0.02f);
    EXPECT_NEAR(character->transform()->localScale().y, std::abs(c.endScaleX), 0.02f);
  }
}

// The arrow, for a camera at height 0 showing 10 units: shown from 35 units below the portal, put
// away for good the first frame the portal is in view.
TEST(PortalPointer, ShowsFromThirtyFiveUnitsBelowAndStopsForGoodOnceThePortalIsInView) {
  struct Case {
    const char* name;
    eng::Vector3 portal;
    bool shown;     // the arrow is up after the first frames
    bool stopped;
  } cases[] = {
      {"exactly 35 above", {0, 35, 0}, true, false},
      {"35.01 above: not yet", {0, 35.01f, 0}, false, false},
      {"in view at once: never shown", {1, 3, 0}, false, true},
      {"just above the view", {0, 9, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    Pointer* pointer = nullptr;
    GameObject* arrow = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      StillCharacter(s, t, {0, 0, 0});
      Portal* portal = AddPortal(s, c.portal);
      arrow = s.CreateObject("Arrow", portal->transform()->Find("Hud"));
      arrow->AddComponent<eng::Image>();
      pointer = portal->gameObject()->AddComponent<Pointer>();
      eng::Set(*pointer, Pointer::worldPointerField, arrow->transform());
    });
    w.Frames(3);
    EXPECT_EQ(arrow->activeSelf(), c.shown);
    EXPECT_EQ(pointer->isShowing(), c.shown || c.stopped);
    EXPECT_EQ(pointer->isStop(), c.stopped);
    if (c.shown) {
      // Straight up: on the line, 2 units under the view's top edge (y 5), pointing up.
      const eng::Vector3 expected = eng::Camera::main(&w.scene())->WorldToScreenPoint({0, 3, 0});
      EXPECT_NEAR(arrow->transform()->position().x, expected.x, 0.5f);
      EXPECT_NEAR(arrow->transform()->position().y, expected.y, 0.5f);
      EXPECT_NEAR(arrow->transform()->localRotation(), 0, 0.01f);
    }
  }
}

TEST(PortalPointer, TurnsAlongItsLineAndNeverComesBackOnceStopped) {
  GameWorld w;
  Pointer* pointer = nullptr;
  GameObject* arrow = nullptr;
  Portal* portal = nullptr;
  w.Build([&](eng::Scene& s, content::RunTemplates& t) {
    StillCharacter(s, t, {0, 0, 0});
    portal = AddPortal(s, {2, 20, 0});
    arrow = s.CreateObject("Arrow", portal->transform()->Find("Hud"));
    arrow->AddComponent<eng::Image>();
    pointer = portal->gameObject()->AddComponent<Pointer>();
    eng::Set(*pointer, Pointer::worldPointerField, arrow->transform());
  });
  w.Frames(2);
  ASSERT_TRUE(arrow->activeSelf());
  EXPECT_LT(arrow->transform()->localRotation(), -1) << "up and to the right: turned clockwise";
  portal->transform()->SetPosition({0, 2, 0});  // comes into view
  w.Frames(1);
  EXPECT_TRUE(pointer->isStop());
  EXPECT_FALSE(arrow->activeSelf());
  portal->transform()->SetPosition({0, 20, 0});  // and leaves it again
  w.Frames(3);
  EXPECT_FALSE(arrow->activeSelf());
}

/// The real interlude scene after the world `world`, with the scenes it may go on to.
struct Interlude {
  explicit Interlude(const std::string& world, const std::string& next = "World4") {
    w.t.store.Set(keys::WorldName, world);
    w.t.store.Set(keys::NextWorldName, next);
    for (const char* name : {"World4", "MainMenu"}) w.t.engine->RegisterScene(name, [](eng::Scene&) {});
    w.t.engine->RegisterScene(std::string(scenes::PhotoWorld), content::BuildPhotoWorld);
  }
  void Load() {
    w.t.engine->LoadSceneNow(scenes::PhotoWorld);
    w.Frames(1);
  }
  int Messages() {
    int n = 0;
    for (auto& o : w.scene().objects()) n += o->name == "EndRadio" && !o->isTemplate();
    return n;
  }
  GameWorld w;
};

// The world cycle's interlude step: the portal key first counted as text by the achievement, then
// the integer 1; the photo and the page icon of that world.
TEST(Interlude, RecordsTheWorldAfterItsAchievementAndShowsItsPhoto) {
  struct Case {
    const char* world;
    bool pageIcon;
  } cases[] = {{"World3", true}, {"TutorialWorld", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    Interlude i(c.world);
    const std::string key = keys::PortalJumps(c.world).name;
    i.w.t.store.SetString(key, "1");  // the achievement counter's text from an earlier visit
    struct Seen final : eng::Object {
      eng::Store* store = nullptr;
      std::string key;
      bool wasInteger = true;
      void Achievement(std::string_view name, double) {
        if (name == key) wasInteger = store->GetInt(key) == 1;
      }
    } seen;
    seen.store = &i.w.t.store;
    seen.key = key;
    i.w.bus().OnAchievement.Subscribe<&Seen::Achievement>(&seen);
    i.Load();
    EXPECT_EQ(i.w.events.Count("Achievement:" + key + ":1"), 1);
    EXPECT_FALSE(seen.wasInteger) << "the achievement is raised before the integer is written";
    EXPECT_EQ(i.w.t.store.GetInt(key), 1);
    EXPECT_EQ(i.w.t.store.GetString(key), "") << "the key now holds an integer";
    EXPECT_EQ(Named(i.w.scene(), "PageIcon")->activeSelf(), c.pageIcon);
    auto* photo = Named(i.w.scene(), "Photo")->GetComponent<eng::Image>();
    EXPECT_EQ(photo->sprite, photo->context().resources().Load<eng::Sprite>(paths::Photo(c.world)));
    EXPECT_NE(photo->sprite, nullptr) << "every world has its photo";
    i.w.bus().OnAchievement.Unsubscribe<&Seen::Achievement>(&seen);
  }
}

TEST(Interlude, AMissingPhotoLeavesTheFrameEmptyNotWhite) {
  Interlude i("World42");
  i.Load();
  i.w.Frames(60);
  auto* photo = Named(i.w.scene(), "Photo")->GetComponent<eng::Image>();
  EXPECT_EQ(photo->sprite, nullptr);
  EXPECT_FALSE(photo->plainWhenEmpty);
}

// The closing message: all eight numbered worlds (not the tutorial), then once ever.
TEST(Interlude, ShowsTheClosingMessageOnceWhenEveryWorldIsDone) {
  struct Case {
    const char* name;
    int worldsDone;  // World1 .. WorldN hold 1
    bool endRadio;   // shown before
    int messages;
  } cases[] = {
      {"seven of eight", 7, false, 0},
      {"all eight", 8, false, 1},
      {"all eight, shown before", 8, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Interlude i("TutorialWorld");
    for (int n = 1; n <= c.worldsDone; n++) i.w.t.store.Set(keys::PortalJumps(scenes::World(n)), 1);
    if (c.endRadio) i.w.t.store.Set(keys::EndRadio, 1);
    i.Load();
    EXPECT_EQ(i.Messages(), c.messages);
    if (c.messages) {
      EXPECT_EQ(i.w.t.store.Get(keys::EndRadio), 1);
      EXPECT_EQ(Named(i.w.scene(), "EndRadio")->transform()->parent()->gameObject()->name, objects::Canvas);
    }
  }
  // The last world completed makes the eighth: the message comes at that interlude, and not at the next.
  Interlude i("World8");
  for (int n = 1; n <= 7; n++) i.w.t.store.Set(keys::PortalJumps(scenes::World(n)), 1);
  i.Load();
  EXPECT_EQ(i.Messages(), 1);
  i.Load();
  EXPECT_EQ(i.Messages(), 0);
}

// The way on: the stored next world, or the menu (with one line) for a name that is no world,
// even one of a scene that is there (the interlude itself, a developers' scene).
TEST(Interlude, GoesOnToTheStoredWorldOrToTheMenuWhenItNamesNoWorld) {
  struct Case {
    const char* next;
    const char* loads;
    int logLines;
  } cases[] = {{"World4", "World4", 0},        {"World42", "MainMenu", 1},    {"", "MainMenu", 1},
               {"Playground", "MainMenu", 1},  {"PhotoWorld", "MainMenu", 1}, {"SettingsPreview", "MainMenu", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    Interlude i("World3", c.next);
    for (const char* name : {"Playground", "SettingsPreview"}) i.w.t.engine->RegisterScene(name, [](eng::Scene&) {});
    i.Load();
    eng::LogCapture log;
    Named(i.w.scene(), objects::NextWorldButton)->GetComponent<eng::Button>()->Click();
    i.w.Frames(1);
    EXPECT_EQ(i.w.scene().name(), c.loads);
    EXPECT_EQ(log.Count("\n"), c.logLines) << log.Text();
  }
}

}  // namespace
