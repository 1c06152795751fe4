// The level generator's rules over many seeds, with light templates that record what is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratorModel.h"
#include "TestEngine.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/LevelGenerator.h"
#include "core/PlatformPoints.h"
#include "platform/core/Camera.h"
#include "platform/core/Random.h"
#include "platform/store/Store.h"

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Transform;

struct Made {
  std::string tag;
  eng::Vector3 position;
  std::string parentTag;  // for pick-ups: the platform they sit on
  long order;
  std::string name;
  long parent = -1;        // for pick-ups: the index of their platform in gMade
  eng::Vector3 local{};    // for pick-ups: their placement on it
  std::string parentName{};  // for pick-ups: the object they hang from
};
std::vector<Made> gMade;
long gOrder = 0;

/// Records every copy as it comes to life (pick-ups record their platform once attached).
struct Recorder : eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  void Awake() override {
    gMade.push_back({gameObject()->tag, transform()->position(), "", gOrder++, gameObject()->name});
    index = gMade.size() - 1;
  }
  void Start() override {
    Transform* parent = transform()->parent();
    if (!parent) return;
    gMade[index].parentTag = parent->gameObject()->tag;
    gMade[index].parentName = parent->gameObject()->name;
    if (auto* on = parent->gameObject()->GetComponent<Recorder>()) gMade[index].parent = static_cast<long>(on->index);
    gMade[index].local = transform()->localPosition();
  }
  size_t index = 0;
};

/// Every enough-platforms event, in order.
struct StageProbe : eng::Object {
  std::vector<int> stages;
  void On(int s) { stages.push_back(s); }
};

/// What the generator starts from: how many variants its template arrays hold (copies are named
/// "<tag>#<i>"), the horizontal scales that enter the level width and broken platforms, and whether
/// the player holds a stored life shield from the start.
struct GeneratorScene {
  int slimes = 1, enemies = 1, portals = 1;
  float standardScaleX = 1, brokenScaleX = 1;
  bool lifeShieldHeld = false;
  bool glassInAHolder = false;  // the glass template is a holder with the glass as its surface child
};

class Generator {
 public:
  explicit Generator(uint64_t seed, bool withPoints = true, float playerY = 0, GeneratorScene setup = {}) : t(seed) {
    if (setup.lifeShieldHeld) t.store.Set(keys::LifeShield, 1);
    gMade.clear();
    gOrder = 0;
    EventManager::Of(*t.engine).OnEnoughPlatforms.Subscribe<&StageProbe::On>(&stages);
    t.Load([&](eng::Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->transform()->SetPosition({0, 0, -10});
      cam->AddComponent<eng::Camera>()->orthographicSize = content::kViewHalfHeight;
      player = s.CreateObject("Player");
      player->tag = tags::Player;
      player->transform()->SetPosition({0, playerY, 0});
      GameObject* g = s.CreateObject("Generator");
      gen = g->AddComponent<LevelGenerator>();
      auto tpl = [&](std::string_view tag, bool point, std::string name = "") {
        GameObject* o = s.CreateTemplate(name.empty() ? std::string(tag) : name);
        o->tag = tag;
        o->AddComponent<Recorder>();
        if (point && withPoints) {
          GameObject* p = s.CreateObject("Point", o->transform());
          p->tag = tags::PlatformPoint;
          p->AddComponent<PlatformPoints>();
        }
        return Ref<GameObject>(o);
      };
      auto variants = [&](std::string_view tag, bool point, int n) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < n; i++) out.push_back(tpl(tag, point, std::string(tag) + "#" + std::to_string(i)));
        return out;
      };
      auto scaled = [](Ref<GameObject> o, float x) {
        o->transform()->SetLocalScale({x, 1, 1});
        return o;
      };
      eng::SetField(*gen, "_player", Ref<GameObject>(player));
      eng::SetField(*gen, "_standartPlatform", scaled(tpl(tags::GreenPlatform, true), setup.standardScaleX));
      eng::SetField(*gen, "_brokenPlatform", scaled(tpl(tags::BrokenPlatform, false), setup.brokenScaleX));
      eng::SetField(*gen, "_slimePlatforms", variants(tags::SlimePlatform, true, setup.slimes));
      eng::SetField(*gen, "_movedPlatform", tpl(tags::MovedPlatform, true));
      eng::SetField(*gen, "_taperingPlatform", tpl(tags::TaperingPlatform, true));
      Ref<GameObject> glass = tpl(tags::GlassPlatform, true);
      if (setup.glassInAHolder) s.CreateObject(std::string(objects::PlatformSurface), glass->transform())->tag = tags::GlassPlatform;
      eng::SetField(*gen, "_glassPlatform", glass);
      eng::SetField(*gen, "_slowPlatform", tpl(tags::SlowPlatform, true));
      eng::SetField(*gen, "_transparentPlatform", tpl(tags::TransparentPlatform, true));
      eng::SetField(*gen, "_enemys", variants(tags::Enemy, false, setup.enemies));
      eng::SetField(*gen, "_portals", variants("Portal", false, setup.portals));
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
  /// Without points there is no live cap until 4000: steps until `count` platforms, the whole
  /// scene swept away every 50 of them so it stays small.
  void ClimbTo(int count) {
    while (gen->platformsCount() < count) {
      for (int i = 0; i < 50; i++) gen->CreatePlatforms();
      for (auto& o : t.scene().objects())
        if (o->GetComponent<Recorder>() && !o->isTemplate()) t.scene().Destroy(o.get());
      t.scene().ApplyDestroys();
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

  ~Generator() { EventManager::Of(*t.engine).OnEnoughPlatforms.Unsubscribe<&StageProbe::On>(&stages); }

  StageProbe stages;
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

// The live count the cap and the run report read is kept by the markers, not looked up: it must
// match the markers in the scene as platforms go, hide and the scene ends.
TEST(LevelGenerator, TheLiveCountIsTheMarkersInTheScene) {
  Generator g(7);
  auto counted = [&] { return g.t.scene().CountActiveWithTag(tags::PlatformPoint); };
  EXPECT_EQ(g.gen->livePlatforms(), 80);
  g.Clean();
  EXPECT_EQ(counted(), 79);
  EXPECT_EQ(g.gen->livePlatforms(), 79);
  std::vector<GameObject*> points;
  g.t.scene().FindGameObjectsWithTag(tags::PlatformPoint, points);
  GameObject* platform = points.front()->transform()->parent()->gameObject();
  platform->SetActive(false);
  EXPECT_EQ(g.gen->livePlatforms(), 78);
  platform->SetActive(true);
  g.t.scene().Destroy(platform);
  EXPECT_EQ(g.gen->livePlatforms(), 79) << "alive until the end of the frame";
  g.t.scene().ApplyDestroys();
  EXPECT_EQ(g.gen->livePlatforms(), counted());
  g.t.Load([](eng::Scene&) {});
  EXPECT_EQ(PlatformPoints::live(*g.t.engine), 0);
}

// The bot sees what the generator placed through this list: every root object it made, in the
// order made, and none once destroyed.
TEST(LevelGenerator, PlacedListsItsLiveRootObjectsInOrder) {
  Generator g(7);
  std::vector<GameObject*> roots;
  for (auto& o : g.t.scene().objects())
    if (o->GetComponent<Recorder>() && !o->isTemplate() && !o->transform()->parent()) roots.push_back(o.get());
  auto placed = [&] {
    std::vector<GameObject*> out;
    for (auto& r : g.gen->placed()) out.push_back(r.Get());
    return out;
  };
  ASSERT_GE(roots.size(), 80u);
  EXPECT_EQ(placed(), roots);
  g.Clean();
  roots.clear();
  for (auto& o : g.t.scene().objects())
    if (o->GetComponent<Recorder>() && !o->isTemplate() && !o->transform()->parent()) roots.push_back(o.get());
  EXPECT_EQ(placed(), roots);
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
  EventManager::Of(*g.t.engine).SendDestroyPlatform();
  EXPECT_EQ(g.gen->platformsCount(), count);
  EXPECT_EQ(g.gen->minY(), minY);
  EXPECT_EQ(g.gen->maxY(), maxY);
  EXPECT_EQ(gMade.size(), made);
  // With two platforms gone, the cap lets one through again.
  g.Clean();
  g.Clean();
  EventManager::Of(*g.t.engine).SendDestroyPlatform();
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

// A platform that is only a holder carries its pick-ups on its surface child, so that a spent
// glass platform takes its shield with it instead of leaving it in the air.
TEST(LevelGenerator, PickUpsRideOnThePlatformsSurfaceWhereItHasOne) {
  int onGlass = 0;
  for (uint64_t seed = 1; seed <= 8; seed++) {
    GeneratorScene setup;
    setup.glassInAHolder = true;
    Generator g(seed, true, 0, setup);
    g.Climb(900);
    for (auto& m : gMade)
      if (m.parentTag == tags::GlassPlatform) {
        onGlass++;
        EXPECT_EQ(m.parentName, objects::PlatformSurface) << "seed " << seed << " " << m.tag;
      }
  }
  EXPECT_GT(onGlass, 0) << "some pick-up was put on glass";
}

TEST(LevelGenerator, CrystalsStopAtFivePerScene) {
  // About one platform in six hundred gets a crystal, so a climb to 4000 would place some seven
  // of them without the limit; most scenes reach it well before the top.
  int atLimit = 0;
  for (uint64_t seed = 1; seed <= 8; seed++) {
    Generator g(seed, /*withPoints=*/false);
    g.ClimbTo(4000);
    const auto crystals = g.With(tags::Crystal);
    EXPECT_LE(crystals.size(), 5u) << "seed " << seed;
    EXPECT_EQ(g.gen->crystalCount(), static_cast<int>(crystals.size()));
    atLimit += crystals.size() == 5;
  }
  EXPECT_GE(atLimit, 4) << "most scenes reach the limit";
}

TEST(LevelGenerator, ARunCoversFifteenPlatformsTheFirstIncluded) {
  // Kinds in a row, in placing order (the first platform left out). A chance opening adds a
  // single platform of its kind, so a row may run past 15; but a row of 5 to 14 would need four
  // chance openings in a row, which these climbs never draw. A transparent run also advances on
  // the glass platforms it lets through, so there transparent and glass count together.
  struct Group {
    const char* name;
    std::vector<std::string_view> tags;
  };
  const Group groups[] = {{"moving", {tags::MovedPlatform}},
                          {"slime", {tags::SlimePlatform}},
                          {"shrinking", {tags::TaperingPlatform}},
                          {"glass", {tags::GlassPlatform}},
                          {"transparent", {tags::TransparentPlatform, tags::GlassPlatform}}};
  std::map<std::string, std::map<int, int>> lengths;  // group -> row length -> rows
  for (uint64_t seed = 1; seed <= 3; seed++) {
    Generator g(seed, /*withPoints=*/false);
    g.ClimbTo(4000);
    std::vector<std::string> kinds;
    for (auto& m : gMade)
      if (IsMainKind(m.tag)) kinds.push_back(m.tag);
    kinds.erase(kinds.begin());
    for (const Group& group : groups) {
      auto in = [&](const std::string& tag) {
        return std::find(group.tags.begin(), group.tags.end(), tag) != group.tags.end();
      };
      int row = 0;
      for (const std::string& kind : kinds) {
        if (in(kind)) {
          row++;
          continue;
        }
        if (row > 0) lengths[group.name][row]++;
        row = 0;
      }  // a row still open at the end of the climb is left out
    }
  }
  for (const Group& group : groups) {
    SCOPED_TRACE(group.name);
    const auto& rows = lengths[group.name];
    for (auto [length, n] : rows) {
      EXPECT_FALSE(length >= 5 && length < 15) << n << " rows of " << length;
    }
    EXPECT_GT(rows.count(15) ? rows.at(15) : 0, 2) << "runs of exactly 15";
  }
}

TEST(LevelGenerator, NoLifeShieldWhileThePlayerHoldsOne) {
  for (uint64_t seed = 1; seed <= 20; seed++) {
    {
      Generator g(seed);
      long heldFrom = gOrder;
      g.t.store.Set(keys::LifeShield, 1);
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
  EventManager::Of(*g.t.engine).OnEnoughPlatforms.Subscribe<&Stage::On>(&probe);
  g.gen->SetPlatformsCountForTests(4048);
  g.Climb(4);
  EXPECT_EQ(g.gen->platformsCount(), 4050);
  EXPECT_EQ(stages, (std::vector<int>{4049, 4050}));
  EventManager::Of(*g.t.engine).OnEnoughPlatforms.Unsubscribe<&Stage::On>(&probe);
}

TEST(LevelGenerator, EveryGapBetweenSupportsIsWithinTheJumpOverAThousandSeeds) {
  // The default jump force 10 under the world's gravity rises this high.
  const float jumpHeight = 10.0f * 10.0f / (2 * -content::kGravity);
  float worst = 0;
  for (uint64_t seed = 1; seed <= 1000; seed++) {
    // No live cap here (the platforms carry no points), and the scene is swept as it goes.
    Generator g(seed, /*withPoints=*/false, /*playerY=*/0.4f);
    g.ClimbTo(1000);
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

// --- The generator against a plain model of its draws ---------------------------------------

using Kind = GeneratorModel::Kind;

Kind KindOf(const std::string& tag) {
  static const std::map<std::string_view, Kind> kinds = {
      {tags::GreenPlatform, Kind::Standard},       {tags::BrokenPlatform, Kind::Broken},
      {tags::SlimePlatform, Kind::Slime},          {tags::MovedPlatform, Kind::Moved},
      {tags::TaperingPlatform, Kind::Tapering},    {tags::GlassPlatform, Kind::Glass},
      {tags::SlowPlatform, Kind::Slow},            {tags::TransparentPlatform, Kind::Transparent},
      {tags::Enemy, Kind::Enemy},                  {"Portal", Kind::Portal},
      {"Help", Kind::Help},                        {tags::JetPack, Kind::JetPack},
      {tags::JetPackMini, Kind::JetPackMini},      {tags::JumpBoots, Kind::JumpBoots},
      {tags::Shield, Kind::Shield},                {tags::LifeShield, Kind::LifeShield},
      {tags::Crystal, Kind::Crystal}};
  return kinds.at(tag);
}

int VariantOf(const std::string& name) {
  auto hash = name.find('#');
  return hash == std::string::npos ? 0 : std::stoi(name.substr(hash + 1));
}

std::string Describe(Kind kind, int variant, eng::Vector3 p, long parent) {
  std::ostringstream s;
  s << GeneratorModel::Name(kind) << "#" << variant << " (" << p.x << ", " << p.y << ", " << p.z << ")";
  if (parent >= 0) s << " on " << parent;
  return s.str();
}

/// The first object where the generator and the model part, or "" when every one agrees.
std::string FirstDifference(const GeneratorModel& model) {
  size_t n = std::min(gMade.size(), model.made.size());
  for (size_t i = 0; i < n; i++) {
    const Made& real = gMade[i];
    const GeneratorModel::Made& want = model.made[i];
    Kind kind = KindOf(real.tag);
    eng::Vector3 at = real.parent >= 0 ? real.local : real.position;
    auto near = [](eng::Vector3 a, eng::Vector3 b) {
      return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    };
    if (kind != want.kind || VariantOf(real.name) != want.variant || real.parent != want.parent ||
        !near(at, want.position))
      return "object " + std::to_string(i) + ": made " + Describe(kind, VariantOf(real.name), at, real.parent) +
             ", expected " + Describe(want.kind, want.variant, want.position, want.parent);
  }
  if (gMade.size() != model.made.size())
    return "made " + std::to_string(gMade.size()) + " objects, expected " + std::to_string(model.made.size());
  return "";
}

TEST(LevelGenerator, EveryObjectIsTheOneAPlainAccountOfTheDrawsMakes) {
  struct Case {
    const char* what;
    GeneratorScene setup;
    int seeds;
  };
  const Case cases[] = {
      {"one template each, unit scales", {}, 10},
      {"several variants, narrow templates", {2, 3, 2, 0.6f, 0.25f}, 10},
      {"the player holds a life shield", {1, 2, 1, 1, 0.5f, true}, 4},
  };
  const int climb = 700;  // past 400 platforms, so portals come up too
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= static_cast<uint64_t>(c.seeds); seed++) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      std::vector<int> stages;
      float playerX = 0, vx = 0;
      int count = 0, enemies = 0, crystals = 0, broken = 0, lifeShields = 0, spawnTool = 0;
      float minY = 0, maxY = 0;
      eng::Vector3 spawn{};
      {
        Generator g(seed, true, 0.3f, c.setup);
        g.Climb(climb);
        playerX = g.player->transform()->position().x;
        vx = eng::Camera::main(&g.t.scene())->WorldToViewportPoint({1, 1, 0}).x;
        count = g.gen->platformsCount();
        enemies = g.gen->enemyCount();
        crystals = g.gen->crystalCount();
        broken = g.gen->brokenCount();
        lifeShields = g.gen->lifeShieldCount();
        spawnTool = g.gen->spawnTool();
        minY = g.gen->minY();
        maxY = g.gen->maxY();
        spawn = g.gen->spawnPosition();
        stages = g.stages.stages;
      }
      const GeneratorScene& u = c.setup;
      GeneratorModel::Setup from;
      from.viewportX = vx;
      from.standardScaleX = u.standardScaleX;
      from.brokenScaleX = u.brokenScaleX;
      from.player = {0, 0.3f, 0};
      from.slimeVariants = u.slimes;
      from.enemyVariants = u.enemies;
      from.portalVariants = u.portals;
      from.lifeShieldHeld = u.lifeShieldHeld;
      GeneratorModel model(from);
      model.random.InitState(seed);
      model.StartUp();
      for (int i = 0; i < climb; i++) {
        model.Sweep();
        model.CreatePlatforms();
      }
      EXPECT_EQ(FirstDifference(model), "");
      EXPECT_FLOAT_EQ(playerX, model.playerX);
      EXPECT_EQ(stages, model.stages);
      EXPECT_EQ(count, model.platformsCount());
      EXPECT_EQ(enemies, model.enemyCount());
      EXPECT_EQ(crystals, model.crystalCount());
      EXPECT_EQ(broken, model.brokenCount());
      EXPECT_EQ(lifeShields, model.lifeShieldCount());
      EXPECT_EQ(spawnTool, model.spawnTool());
      EXPECT_FLOAT_EQ(minY, model.minY());
      EXPECT_FLOAT_EQ(maxY, model.maxY());
      EXPECT_NEAR(spawn.y, model.spawnPosition().y, 1e-3f);
    }
  }
}

}  // namespace
