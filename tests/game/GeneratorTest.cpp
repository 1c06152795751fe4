// The level generator's rules over many seeds, with light templates that record what is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/LevelGenerator.h"
#include "core/PlatformPoints.h"
#include "platform/Camera.h"
#include "platform/Store.h"

namespace {

using eng::GameObject;
using eng::Ref;

struct Made {
  std::string tag;
  eng::Vector3 position;
  std::string parentTag;  // for pick-ups: the platform they sit on
  long order;
};
std::vector<Made> gMade;
long gOrder = 0;

/// Records every copy as it comes to life (pick-ups record their platform once attached).
struct Recorder : eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  void Awake() override { gMade.push_back({gameObject()->tag, transform()->position(), "", gOrder++}); index = gMade.size() - 1; }
  void Start() override {
    if (transform()->parent()) gMade[index].parentTag = transform()->parent()->gameObject()->tag;
  }
  size_t index = 0;
};

class Generator {
 public:
  explicit Generator(uint64_t seed, bool withPoints = true, float playerY = 0) : t(seed) {
    gMade.clear();
    gOrder = 0;
    EventManager::ResetForTests();
    t.Load([&](eng::Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->transform()->SetPosition({0, 0, -10});
      cam->AddComponent<eng::Camera>()->orthographicSize = content::kViewHalfHeight;
      player = s.CreateObject("Player");
      player->tag = tags::Player;
      player->transform()->SetPosition({0, playerY, 0});
      GameObject* g = s.CreateObject("Generator");
      gen = g->AddComponent<LevelGenerator>();
      auto tpl = [&](std::string_view tag, bool point) {
        GameObject* o = s.CreateTemplate(std::string(tag));
        o->tag = tag;
        o->AddComponent<Recorder>();
        if (point && withPoints) {
          GameObject* p = s.CreateObject("Point", o->transform());
          p->tag = tags::PlatformPoint;
          p->AddComponent<PlatformPoints>();
        }
        return Ref<GameObject>(o);
      };
      eng::SetField(*gen, "_player", Ref<GameObject>(player));
      eng::SetField(*gen, "_standartPlatform", tpl(tags::GreenPlatform, true));
      eng::SetField(*gen, "_brokenPlatform", tpl(tags::BrokenPlatform, false));
      eng::SetField(*gen, "_slimePlatforms", std::vector<Ref<GameObject>>{tpl(tags::SlimePlatform, true)});
      eng::SetField(*gen, "_movedPlatform", tpl(tags::MovedPlatform, true));
      eng::SetField(*gen, "_taperingPlatform", tpl(tags::TaperingPlatform, true));
      eng::SetField(*gen, "_glassPlatform", tpl(tags::GlassPlatform, true));
      eng::SetField(*gen, "_slowPlatform", tpl(tags::SlowPlatform, true));
      eng::SetField(*gen, "_transparentPlatform", tpl(tags::TransparentPlatform, true));
      eng::SetField(*gen, "_enemys", std::vector<Ref<GameObject>>{tpl(tags::Enemy, false)});
      eng::SetField(*gen, "_portals", std::vector<Ref<GameObject>>{tpl("Portal", false)});
      eng::SetField(*gen, "_crystal", tpl(tags::Crystal, false));
      eng::SetField(*gen, "_enemyHelpPlatform", tpl("Help", false));
      eng::SetField(*gen, "_jetPack", tpl(tags::JetPack, false));
      eng::SetField(*gen, "_jetPackMini", tpl(tags::JetPackMini, false));
      eng::SetField(*gen, "_shield", tpl(tags::Shield, false));
      eng::SetField(*gen, "_lifeShield", tpl(tags::LifeShield, false));
      eng::SetField(*gen, "_jumpBoots", tpl(tags::JumpBoots, false));
    });
    t.Frames(1);  // start-up: the first platform and 80 steps
  }
  /// `steps` more steps, each after the lowest live platform was cleaned away (as below the view).
  void Climb(int steps) {
    for (int i = 0; i < steps; i++) {
      Clean();
      gen->CreatePlatforms();
      t.scene().StartPending();  // pick-ups note the platform they were put on
    }
  }
  void Clean() {
    std::vector<GameObject*> points;
    t.scene().FindGameObjectsWithTag(tags::PlatformPoint, points);
    GameObject* lowest = nullptr;
    for (GameObject* p : points) {
      GameObject* platform = p->transform()->parent()->gameObject();
      if (platform->destroyQueued()) continue;
      if (!lowest || platform->transform()->position().y < lowest->transform()->position().y) lowest = platform;
    }
    // Pick-ups, enemies and broken platforms are not counted; clear them away with their platform.
    if (lowest) t.scene().Destroy(lowest);
    for (auto& o : t.scene().objects())
      if (!o->transform()->parent() && o->GetComponent<Recorder>() && !o->isTemplate() &&
          o->transform()->position().y < (lowest ? lowest->transform()->position().y : 0))
        t.scene().Destroy(o.get());
    t.scene().ApplyDestroys();
  }
  std::vector<Made> With(std::string_view tag) const {
    std::vector<Made> out;
    for (auto& m : gMade)
      if (m.tag == tag) out.push_back(m);
    return out;
  }

  TestEngine t;
  GameObject* player = nullptr;
  LevelGenerator* gen = nullptr;
};

bool IsMainKind(const std::string& tag) {
  return tag == tags::GreenPlatform || tag == tags::SlimePlatform || tag == tags::MovedPlatform ||
         tag == tags::TaperingPlatform || tag == tags::GlassPlatform || tag == tags::SlowPlatform ||
         tag == tags::TransparentPlatform;
}

TEST(LevelGenerator, StartUpRunsEightyStepsUntilTheLiveCapStopsThem) {
  Generator g(7);
  // The first platform counts as live too: with 80 live from 50 platforms on (cap 79), the
  // eightieth step finds the cap exceeded and places nothing.
  EXPECT_EQ(g.gen->platformsCount(), 79);
  auto main = std::count_if(gMade.begin(), gMade.end(), [](auto& m) { return IsMainKind(m.tag); });
  EXPECT_EQ(main, 80);
  EXPECT_EQ(g.t.scene().CountActiveWithTag(tags::PlatformPoint), 80);
  // The first platform stands 1 under the player, who was moved within the level's width.
  EXPECT_EQ(gMade[0].tag, tags::GreenPlatform);
  EXPECT_NEAR(gMade[0].position.y, -1, 1e-6);
  EXPECT_NEAR(gMade[0].position.x, g.player->transform()->position().x, 1e-6);
  EXPECT_NEAR(g.gen->levelWidth(), 5.0f * 9 / 16 - 1, 1e-4);
  EXPECT_LE(std::abs(g.player->transform()->position().x), g.gen->levelWidth());
}

TEST(LevelGenerator, OnlyStandardPlatformsBeforeThirtyOneAndSlowOnesLater) {
  for (uint64_t seed = 1; seed <= 40; seed++) {
    Generator g(seed);
    g.Climb(300);
    int step = 0;
    int lastSlow = -1000;
    for (auto& m : gMade) {
      if (!IsMainKind(m.tag)) continue;
      if (step > 0 && step <= 31) {
        EXPECT_EQ(m.tag, tags::GreenPlatform) << "seed " << seed << " step " << step;
      }
      if (m.tag == tags::SlowPlatform) {
        EXPECT_GE(step, 66) << "seed " << seed;
        EXPECT_GE(step - lastSlow, 65) << "seed " << seed;
        lastSlow = step;
      }
      step++;
    }
  }
}

TEST(LevelGenerator, TheLiveCapStopsStepsAndAStoppedStepChangesNothing) {
  Generator g(3);
  // 81 live platforms: one more step would exceed the cap of 79 (from 50 platforms on).
  float minY = g.gen->minY(), maxY = g.gen->maxY();
  int count = g.gen->platformsCount();
  size_t made = gMade.size();
  EventManager::SendDestroyPlatform();
  EXPECT_EQ(g.gen->platformsCount(), count);
  EXPECT_EQ(g.gen->minY(), minY);
  EXPECT_EQ(g.gen->maxY(), maxY);
  EXPECT_EQ(gMade.size(), made);
  // With two platforms gone, the cap lets one through again.
  g.Clean();
  g.Clean();
  EventManager::SendDestroyPlatform();
  EXPECT_EQ(g.gen->platformsCount(), count + 1);
}

TEST(LevelGenerator, PortalsComeAfterFourHundredAndEveryEnemyOrPortalHasItsHelpPlatform) {
  int portals = 0;
  for (uint64_t seed = 1; seed <= 12; seed++) {
    Generator g(seed);
    // The count of main platforms when each enemy or portal was made.
    g.Climb(700);
    int count = 0;
    for (size_t i = 0; i < gMade.size(); i++) {
      const Made& m = gMade[i];
      if (IsMainKind(m.tag)) count++;
      if (m.tag == "Portal") {
        portals++;
        EXPECT_GT(count - 1, 400) << "seed " << seed;  // the first platform is not counted
      }
      if (m.tag == "Portal" || m.tag == tags::Enemy) {
        if (m.position.x == 0) continue;
        // Made right after it (a shield may come first, on the step's platform).
        size_t h = i + 1;
        while (h < gMade.size() && (gMade[h].tag == tags::Shield || gMade[h].tag == tags::LifeShield)) h++;
        ASSERT_LT(h, gMade.size());
        const Made& help = gMade[h];
        EXPECT_EQ(help.tag, "Help") << "seed " << seed;
        EXPECT_FLOAT_EQ(help.position.x, m.position.x > 0 ? -1.5f : 1.5f);
        EXPECT_FLOAT_EQ(help.position.y, m.position.y);
      }
    }
    EXPECT_EQ(g.gen->enemyCount(), static_cast<int>(g.With(tags::Enemy).size() + g.With("Portal").size()));
  }
  EXPECT_GT(portals, 0) << "some seed must place a portal past 400";
}

TEST(LevelGenerator, PickUpRulesHoldOverManySeeds) {
  for (uint64_t seed = 1; seed <= 30; seed++) {
    Generator g(seed);
    g.Climb(900);
    // Shields never on a shrinking platform; at most one life shield; at most five crystals.
    for (auto& m : gMade)
      if (m.tag == tags::Shield || m.tag == tags::LifeShield) {
        EXPECT_NE(m.parentTag, tags::TaperingPlatform);
      }
    EXPECT_LE(g.With(tags::LifeShield).size(), 1u);
    EXPECT_LE(g.With(tags::Crystal).size(), 5u);
    EXPECT_EQ(g.gen->crystalCount(), static_cast<int>(g.With(tags::Crystal).size()));
    // The cool-down: a jet pack, boots or shield on platform k blocks jet packs, boots and crystals
    // on the next nine platforms.
    int step = 0, lastCooldown = -100;
    for (auto& m : gMade) {
      if (IsMainKind(m.tag)) step++;
      bool coolsDown = m.tag == tags::JetPack || m.tag == tags::JetPackMini || m.tag == tags::JumpBoots ||
                       m.tag == tags::Shield || m.tag == tags::LifeShield;
      bool blocked = m.tag == tags::JetPack || m.tag == tags::JetPackMini || m.tag == tags::JumpBoots ||
                     m.tag == tags::Crystal;
      if (blocked) {
        EXPECT_GE(step - lastCooldown, 10) << "seed " << seed << " " << m.tag;
      }
      if (coolsDown) lastCooldown = step;
    }
    // Broken platforms always stand at x = 1.5 or -1.5.
    for (auto& m : g.With(tags::BrokenPlatform)) {
      EXPECT_EQ(std::abs(m.position.x), 1.5f);
    }
  }
}

TEST(LevelGenerator, NoLifeShieldWhileThePlayerHoldsOne) {
  for (uint64_t seed = 1; seed <= 20; seed++) {
    {
      Generator g(seed);
      long heldFrom = gOrder;
      g.t.store.SetInt(keys::LifeShield, 1);
      g.Climb(600);
      for (auto& m : gMade)
        if (m.tag == tags::LifeShield) {
          EXPECT_LT(m.order, heldFrom) << "seed " << seed;
        }
    }
  }
}

TEST(LevelGenerator, TheLiveCapEndsGenerationPastFourThousandFifty) {
  // The cap falls by one every 50 platforms: at 4050 it is -1, so not even an empty scene gets more.
  Generator g(5, /*withPoints=*/false);
  std::vector<int> stages;
  struct Stage : eng::Object {
    std::vector<int>* out = nullptr;
    void On(int s) { out->push_back(s); }
  } probe;
  probe.out = &stages;
  EventManager::OnEnoughPlatforms.Subscribe<&Stage::On>(&probe);
  g.gen->SetPlatformsCountForTests(4048);
  g.Climb(4);
  EXPECT_EQ(g.gen->platformsCount(), 4050);
  EXPECT_EQ(stages, (std::vector<int>{4049, 4050}));
  EventManager::OnEnoughPlatforms.Unsubscribe<&Stage::On>(&probe);
}

TEST(LevelGenerator, EveryGapBetweenSupportsIsWithinTheJumpOverAThousandSeeds) {
  // The default jump force 10 under the world's gravity rises this high.
  const float jumpHeight = 10.0f * 10.0f / (2 * -content::kGravity);
  float worst = 0;
  for (uint64_t seed = 1; seed <= 1000; seed++) {
    // No live cap here (the platforms carry no points), and the scene is swept as it goes.
    Generator g(seed, /*withPoints=*/false, /*playerY=*/0.4f);
    while (g.gen->platformsCount() < 1000) {
      for (int i = 0; i < 50; i++) g.gen->CreatePlatforms();
      for (auto& o : g.t.scene().objects())
        if (o->GetComponent<Recorder>() && !o->isTemplate()) g.t.scene().Destroy(o.get());
      g.t.scene().ApplyDestroys();
    }
    std::vector<float> tops;
    for (auto& m : gMade)
      if (IsMainKind(m.tag) || m.tag == tags::BrokenPlatform || m.tag == "Help") tops.push_back(m.position.y);
    std::sort(tops.begin(), tops.end());
    for (size_t i = 1; i < tops.size(); i++) worst = std::max(worst, tops[i] - tops[i - 1]);
    ASSERT_LE(worst, jumpHeight - 0.45f) << "seed " << seed;
  }
  EXPECT_GT(worst, 2.0f) << "the largest gaps do come up";
}

TEST(LevelGenerator, GapsGrowToTheirLimits) {
  Generator g(11);
  g.Climb(200);
  EXPECT_NEAR(g.gen->minY(), 1.005f, 0.001f);
  EXPECT_NEAR(g.gen->maxY(), 2.1f, 0.006f);
}

}  // namespace
