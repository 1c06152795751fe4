// The whole game played: the bot's long climb in World1, and the run report's figures across worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backends/local/LocalAdvertising.h"
#include "common/GameFixture.h"
#include "content/Content.h"
#include "core/Contract.h"
#include "core/LevelGenerator.h"
#include "core/Platform.h"
#include "play/Autoplay.h"
#include "play/Report.h"
#include "play/Systems.h"

namespace {

using eng::GameObject;


// The bot climbs World1 for several minutes of play. Every platform the clean-up zone takes below
// the view is replaced while the live cap allows it, glass ones included once they were bounced
// on, so the live platforms follow the cap all the way (it falls by one every 50 platforms), and
// the spent glass is freed with its platform instead of piling up below the view.
TEST(LongRun, TheLivePlatformsFollowTheCapAndSpentGlassIsFreed) {
  eng::LocalAdvertising ads;  // outlives the engine, whose card points at it
  TestEngine t(3);
  eng::Services services = t.services();
  services.advertising = &ads;
  t.ReplaceEngine(services);
  play::InstallSystems(*t.engine, {});
  t.engine->AddSystem(ads.MakeCard());
  play::Autoplay::Install(*t.engine);
  content::RegisterScenes(*t.engine);
  EventRecorder events{*t.engine};
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::World1));
  eng::Scene& scene = *t.engine->activeScene();
  LevelGenerator* gen = scene.FindObjectOfType<LevelGenerator>();
  ASSERT_TRUE(gen);
  // The climb goes on in this world: where a portal would appear there is only an empty marker
  // (the bot would take a portal), drawn from the generator just as a portal is.
  eng::Set(*gen, LevelGenerator::portalsField, std::vector<eng::Ref<eng::GameObject>>{scene.CreateTemplate("NoPortal")});
  int worstShortfall = 0, mostSpent = 0, hanging = 0;
  for (int minute = 0; minute < 8; minute++) {
    for (int second = 0; second < 60; second++) {
      t.Frames(60);
      ASSERT_EQ(t.engine->activeScene(), &scene);
      int cap = 80 - gen->platformsCount() / 50;
      worstShortfall = std::max(worstShortfall, cap - scene.CountActiveWithTag(tags::PlatformPoint));
      int spent = 0;
      for (auto& o : scene.objects()) {
        if (o->isTemplate()) continue;
        if (o->tag == tags::GlassPlatform && o->GetComponent<Platform>() && !o->activeSelf()) spent++;
        // A pick-up on a glass platform goes with the glass, never left hanging where it was.
        bool pickup = o->tag == tags::Crystal || o->tag == tags::JetPack || o->tag == tags::JetPackMini ||
                      o->tag == tags::JumpBoots || o->tag == tags::Shield || o->tag == tags::LifeShield;
        eng::Transform* up = o->transform()->parent();
        if (pickup && up && o->activeInHierarchy())
          for (eng::Transform* sib : up->children())
            if (sib->gameObject()->tag == tags::GlassPlatform && !sib->gameObject()->activeSelf()) hanging++;
      }
      mostSpent = std::max(mostSpent, spent);
    }
  }
  EXPECT_GT(gen->platformsCount(), 1000) << "the bot climbed";
  EXPECT_GT(events.Count("Sound:GlassPlatform"), 20) << "glass was bounced on along the way";
  EXPECT_LE(worstShortfall, 1) << "live platforms fell short of the cap";
  EXPECT_LE(mostSpent, 6) << "spent glass piled up instead of being freed";
  EXPECT_EQ(hanging, 0) << "pick-ups were left in the air where a spent glass platform was";
}

// The report's live platforms are the last world's: a world left with few does not lower the next's.
TEST(RunReport, TheLivePlatformFiguresAreTheLastWorldsOwn) {
  TestEngine t;
  play::InstallSystems(*t.engine, {});
  content::RegisterScenes(*t.engine);
  auto owned = std::make_unique<play::RunReport>(EventManager::Of(*t.engine));
  play::RunReport* report = owned.get();
  t.engine->AddSystem(std::move(owned));
  auto figure = [&](const std::string& name) {
    std::string json = report->Json(*t.engine);
    size_t at = json.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::stoi(json.substr(at + name.size() + 3));
  };
  ASSERT_TRUE(t.engine->LoadSceneNow("World1"));
  t.Frames(2);
  std::vector<GameObject*> points;
  t.engine->activeScene()->FindGameObjectsWithTag(tags::PlatformPoint, points);
  ASSERT_GT(points.size(), 40u);
  for (size_t i = 0; i < 30; i++) points[i]->SetActive(false);
  t.Frames(1);
  int fewest = figure("livePlatformsMin");
  EXPECT_EQ(fewest, int(points.size()) - 30);
  ASSERT_TRUE(t.engine->LoadSceneNow("World2"));
  t.Frames(2);
  int live = figure("livePlatforms");
  EXPECT_GT(live, fewest);
  EXPECT_EQ(figure("livePlatformsMin"), live);
  EXPECT_EQ(figure("livePlatformsMax"), live);
}

}  // namespace
