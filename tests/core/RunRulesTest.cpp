// Score, timer, camera, zones and the run's feedback, driven directly where physics is not the point.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/GameFixture.h"
#include "content/Scenes.h"
#include "core/Bullet.h"
#include "core/CameraFollow.h"
#include "core/Contract.h"
#include "core/DeadZone.h"
#include "core/DestroyEnemy.h"
#include "core/DestroyZone.h"
#include "core/PickupSparkle.h"
#include "core/Player.h"
#include "core/Score.h"
#include "core/SidePoint.h"
#include "core/Timer.h"
#include "platform/core/Camera.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

namespace {

using eng::GameObject;
using eng::Ref;

// Checks the rules of a run by sending events through the game's bus or calling trigger handlers
// by hand, then reading back the event log, the store and the scene objects. Most tests build a
// small scene, run one frame so its components are live, raise one cause and compare the logged
// lines. A removal or scene change shows only after a further frame, so several tests advance one
// before looking. Logged lines join a kind, a value and sometimes a flag with colons, as in
// "Score:1000:1", where the last part marks a multiplied change.
struct Rules : ::testing::Test {
  GameWorld w;
  Score* score = nullptr;
  eng::Text* label = nullptr;

  // Puts the label and the score on one object in a scene with the given name, which decides the
  // world whose stored scores are used. The frame at the end runs before any score change is sent,
  // so call this first in a test and use the two pointers only afterwards.
  void BuildScore(const std::string& scene = "World1") {
    w.t.Load(
        [&](eng::Scene& s) {
          GameObject* o = s.CreateObject("Score");
          label = o->AddComponent<eng::Text>();
          score = o->AddComponent<Score>();
        },
        scene);
    w.Frames(1);
  }
};

// The bonus starts at 0 and grows by 5 with each multiplied change: the three tens pay 10, 15 and
// 20. The plain 3 between them neither receives the bonus nor advances it, so the total is 10 + 3
// + 15 + 20 = 48. Quest and achievement lines carry the amount after the bonus.
TEST_F(Rules, MultipliedChangesEarnAGrowingBonus) {
  BuildScore();
  w.bus().SendScoreChange(10, true);
  w.bus().SendScoreChange(3, false);
  w.bus().SendScoreChange(10, true);
  w.bus().SendScoreChange(10, true);
  EXPECT_EQ(w.events.With("Achievement:TotalPointsEarned"),
            (std::vector<std::string>{"Achievement:TotalPointsEarned:10", "Achievement:TotalPointsEarned:3",
                                      "Achievement:TotalPointsEarned:15", "Achievement:TotalPointsEarned:20"}));
  EXPECT_EQ(w.events.Count("Quest:Score:15"), 1);
  EXPECT_EQ(score->score(), 48);
  EXPECT_EQ(label->text(), "48");
}

TEST_F(Rules, BestAndLastScoresAreStoredPerWorld) {
  // The old best has to be in the store before the score is built, so that the run starts with
  // something to beat.
  w.t.store.Set(keys::BestScore("World2"), "100");
  BuildScore("World2");
  w.bus().SendScoreChange(60, false);
  EXPECT_EQ(w.t.store.GetString("BestScoreWorld2"), "100") << "not beaten: the best stays";
  EXPECT_EQ(w.t.store.GetString("LastScoreWorld2"), "60");
  // 60 + 60.5 = 120.5 passes the stored 100, so best and last now agree. The half point also shows
  // that fractions survive the trip through the store.
  w.bus().SendScoreChange(60.5, false);
  EXPECT_EQ(w.t.store.GetString("BestScoreWorld2"), "120.5");
  EXPECT_EQ(w.t.store.GetString("LastScoreWorld2"), "120.5");
  // The world's name is part of the key, so a run in World2 leaves World1's best unset.
  EXPECT_EQ(w.t.store.GetString("BestScoreWorld1"), "");
  // Each death announces the running total after the falling sound.
  w.bus().SendPlayerDead();
  w.bus().SendPlayerDead();
  EXPECT_EQ(w.events.Count("Sound:Falling"), 2);
}

// One tick is six frames, a tenth of a second. Adding 0.1 thirty times in single precision ends
// just short of 3, so tick 30 still shows two seconds and tick 31 shows three. Whole seconds are
// cut off, not rounded: nine ticks show zero.
TEST_F(Rules, TheTimerShowsWholeSecondsWithItsSinglePrecisionLag) {
  eng::Text* text = nullptr;
  w.t.Load([&](eng::Scene& s) {
    GameObject* o = s.CreateObject("Timer");
    text = o->AddComponent<eng::Text>();
    o->AddComponent<Timer>();
  });
  struct Check {
    int ticks;
    const char* shown;
  } checks[] = {{9, "00:00:00"}, {10, "00:00:01"}, {20, "00:00:02"}, {30, "00:00:02"}, {31, "00:00:03"}};
  int done = 0;
  for (auto& c : checks) {
    // The checks share one running timer, so only the ticks since the previous check are added.
    // The table must therefore stay in ascending order.
    w.Frames((c.ticks - done) * 6);
    done = c.ticks;
    EXPECT_EQ(text->text(), c.shown) << c.ticks << " ticks";
  }
  EXPECT_EQ(Timer::FormatTimeSpan(65), "00:01:05");
  // A full day moves into a prefix of its own, ahead of the hours, instead of showing 24 hours.
  EXPECT_EQ(Timer::FormatTimeSpan(86400), "1.00:00:00");
}

// Only a new greatest height pays. After 2, going back to 1.5 and returning to exactly 2 earn
// nothing, while 2.5 pays again.
TEST_F(Rules, TheCameraRisesOnlyAndPaysOncePerClimbingFrame) {
  GameObject* target = nullptr;
  GameObject* cam = nullptr;
  w.t.Load([&](eng::Scene& s) {
    target = s.CreateObject("Target");
    cam = content::BuildCamera(s, 0, false);
    eng::SetField(*cam->AddComponent<CameraFollow>(), "_target", Ref<GameObject>(target));
  });
  // Lets the camera settle on the target first; whatever that logs is cleared so it cannot count
  // as a climb.
  w.Frames(1);
  w.events.Clear();
  struct Step {
    float y;
    bool pays;
  } steps[] = {{1, true}, {2, true}, {1.5f, false}, {2, false}, {2.5f, true}, {-3, false}};
  for (auto& st : steps) {
    target->transform()->SetPosition({0, st.y, 0});
    w.events.Clear();
    w.Frames(1);
    auto paid = w.events.With("Score:");
    EXPECT_EQ(paid.size(), st.pays ? 1u : 0u) << st.y;
    for (auto& line : paid) {
      // Skips the six characters of "Score:"; the conversion then stops at the next colon, so
      // "Score:3:0" gives 3.
      int points = std::stoi(line.substr(6));
      EXPECT_GE(points, 1);
      EXPECT_LE(points, 5);
      EXPECT_EQ(line.back(), '0') << "camera points have no multiplier";
    }
  }
  // The highest target was 2.5, so the camera rests 1.5 above it, and the drop to -3 did not pull
  // it down.
  EXPECT_FLOAT_EQ(cam->transform()->position().y, 4.0f);
}

// Over many climbing frames every value from 1 to 5 is paid, the top of the range included.
TEST_F(Rules, TheCameraPaysEachValueFromOneToFive) {
  GameObject* target = nullptr;
  w.t.Load([&](eng::Scene& s) {
    target = s.CreateObject("Target");
    eng::SetField(*content::BuildCamera(s, 0, false)->AddComponent<CameraFollow>(), "_target", Ref<GameObject>(target));
  });
  w.Frames(1);
  w.events.Clear();
  for (int frame = 1; frame <= 300; frame++) {
    // Each frame lifts the target by a hundredth, so every frame is a climbing one and can pay.
    target->transform()->SetPosition({0, 0.01f * frame, 0});
    w.Frames(1);
  }
  std::map<std::string, int> paid;
  for (const std::string& line : w.events.With("Score:")) paid[line]++;
  // Whole lines are the keys, so a value outside 1 to 5 or a multiplied payment would add a sixth
  // entry. This has to come before the loop below, because looking up a missing line with the
  // brackets inserts it.
  EXPECT_EQ(paid.size(), 5u);
  for (const char* line : {"Score:1:0", "Score:2:0", "Score:3:0", "Score:4:0", "Score:5:0"})
    EXPECT_GT(paid[line], 20) << line;
}

// Tallies the bus's platform-destroyed event, which the event log is not asked about here.
struct DestroyCounter final : eng::Object {
  int n = 0;
  void On() { n++; }
};

// Each row gives the tags of the two sides and what their contact must cause. Broken and tutorial
// platforms go without a report, while an ordinary one reports itself once. An enemy survives the
// clean-up zone here, kills an unprotected player and falls only to a bullet.
TEST_F(Rules, ZonesRemoveKillAndPayAsTheirTagsSay) {
  struct Case {
    const char* name;
    std::string targetTag;
    std::string otherTag;
    bool invincible;
    bool tutorial;
    int destroyEvents;
    bool targetDestroyed;
    int deaths;
    bool bulletKill;
  } cases[] = {
      {"platform below", "GreenPlatform", "DestroyZone", false, false, 1, true, 0, false},
      {"broken platform below", "BrokenPlatform", "DestroyZone", false, false, 0, true, 0, false},
      {"tutorial platform below", "GreenPlatform", "DestroyZone", false, true, 0, true, 0, false},
      {"enemy below", "Enemy", "DestroyZone", false, false, 0, false, 0, false},
      {"enemy touched", "Enemy", "Player", false, false, 0, false, 1, false},
      {"enemy touched while invincible", "Enemy", "Player", true, false, 0, false, 0, false},
      {"enemy shot", "Enemy", "Bullet", false, false, 0, true, 0, true},
      {"platform shot", "GreenPlatform", "Bullet", false, false, 0, false, 0, false},
  };
  for (auto& c : cases) {
    // A fresh world for each row keeps protection, logged events and destroyed objects from
    // leaking into the next.
    GameWorld cw;
    DestroyCounter counter;
    cw.bus().OnDestroyPlatform.Subscribe<&DestroyCounter::On>(&counter);
    GameObject* target = nullptr;
    GameObject* other = nullptr;
    cw.Build([&](eng::Scene& s, auto& t) {
      target = s.CreateObject("target");
      target->tag = c.targetTag;
      auto* zone = target->AddComponent<DestroyZone>();
      eng::SetField(*zone, "_target", Ref<GameObject>(target));
      eng::SetField(*zone, "_isTutorial", c.tutorial);
      // The player rows need the real character, since protection and death depend on its
      // components; a tagged trigger box is enough for the others.
      if (c.otherTag == "Player") {
        other = content::BuildCharacter(s, t, {0, 0, 0});
      } else {
        other = s.CreateObject("other");
        other->tag = c.otherTag;
        other->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
      }
    });
    cw.Frames(1);
    // Protection comes from a real shield pick-up, not from a field set by hand. The assertion
    // stops the test if that failed, as the row would then prove nothing.
    if (Player* player = other->GetComponent<Player>(); player && c.invincible) {
      GameObject* shield = cw.scene().Instantiate(*cw.templates.shield, {3, 3, 0});
      player->OnTriggerEnter2D(*shield->GetComponent<eng::Collider2D>());
      ASSERT_TRUE(player->IsInvincible());
    }
    // Drops what the shield pick-up logged, so the counts below belong to the contact alone.
    cw.events.Clear();
    // These references turn false once their object is destroyed, whereas the plain pointers would
    // dangle after the next frame.
    Ref<GameObject> targetRef = target;
    Ref<GameObject> otherRef = other;
    target->GetComponent<DestroyZone>()->OnTriggerEnter2D(*other->GetComponent<eng::Collider2D>());
    // Read before the next frame: the report goes out during the contact itself, while the removal
    // is checked a frame later.
    EXPECT_EQ(counter.n, c.destroyEvents) << c.name;
    cw.Frames(1);
    EXPECT_EQ(!targetRef, c.targetDestroyed) << c.name;
    EXPECT_EQ(cw.events.Count("Dead"), c.deaths) << c.name;
    EXPECT_EQ(cw.events.Count("Score:1000:1"), c.bulletKill ? 1 : 0) << c.name;
    EXPECT_EQ(cw.events.Count("Quest:FlyNearBoss:1"), c.bulletKill ? 1 : 0) << c.name;
    EXPECT_EQ(cw.events.Count("Sound:Enemy"), c.bulletKill ? 1 : 0) << c.name;
    if (c.bulletKill) {
      EXPECT_FALSE(otherRef) << "the bullet goes too";
    }
    if (c.otherTag == "Player") {
      // Death switches the character off but does not destroy it, so the plain pointer can still
      // be used here.
      EXPECT_EQ(other->activeSelf(), c.deaths == 0) << c.name;
    }
  }
}

// Unlike the enemy row in the table above, this enemy carries its own component for the clean-up
// zone. It logs the same quest line as a bullet kill, and is gone after a frame.
TEST_F(Rules, AnEnemyReachingTheCleanUpZoneCountsOnceAndGoes) {
  GameObject* enemy = nullptr;
  GameObject* zone = nullptr;
  w.t.Load([&](eng::Scene& s) {
    enemy = s.CreateObject("enemy");
    enemy->tag = tags::Enemy;
    enemy->AddComponent<DestroyEnemy>();
    zone = s.CreateObject("zone");
    zone->tag = tags::DestroyZone;
    zone->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
  });
  w.Frames(1);
  Ref<GameObject> ref = enemy;
  enemy->GetComponent<DestroyEnemy>()->OnTriggerEnter2D(*zone->GetComponent<eng::Collider2D>());
  w.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.events.Count("Quest:FlyNearBoss:1"), 1);
}

TEST_F(Rules, AShotEnemyPaysTheBonusOnTop) {
  BuildScore();
  w.bus().SendScoreChange(10, true);
  w.bus().SendScoreChange(1000, true);  // what a bullet kill raises
  // The second multiplied change carries a bonus of 5: 10 + 1005 = 1015.
  EXPECT_EQ(score->score(), 1015);
}

TEST_F(Rules, TheWrapMovesTheTargetToTheOtherSide) {
  GameObject* target = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  w.t.Load([&](eng::Scene& s) {
    content::BuildCamera(s, 0, false);
    target = s.CreateObject("Target");
    content::BuildSidePoints(s, target);
    left = s.Find("LeftPoint");
    right = s.Find("RightPoint");
  });
  w.Frames(1);
  // Half the view's height times the 9:16 aspect gives 2.8125, the x of the view's edges, where
  // the two points must stand.
  float h = 5.0f * 9 / 16;
  EXPECT_FLOAT_EQ(left->transform()->position().x, -h);
  EXPECT_FLOAT_EQ(right->transform()->position().x, h);
  struct Case {
    float x;
    float after;
  } cases[] = {{0, 0}, {-h, -h}, {h, h}, {-h - 0.01f, h}, {h + 0.2f, -h}};
  // Only x is replaced, by the opposite point's own x: 0.2 beyond the right edge lands on -h, not
  // 0.2 inside it. An x equal to the edge stays.
  for (auto& c : cases) {
    target->transform()->SetPosition({c.x, 3, 0});
    w.Frames(1);
    EXPECT_FLOAT_EQ(target->transform()->position().x, c.after) << c.x;
    EXPECT_FLOAT_EQ(target->transform()->position().y, 3);
  }
  // Exactly on a point's own x, whatever it came out as, is not beyond it.
  for (GameObject* point : {left, right}) {
    const float x = point->transform()->position().x;
    target->transform()->SetPosition({x, 3, 0});
    w.Frames(1);
    EXPECT_EQ(target->transform()->position().x, x) << point->name;
  }
  // After a wrap the target sits on the opposite point and does not wrap back.
  target->transform()->SetPosition({-h - 0.5f, 0, 0});
  // The first frame wraps; the other two give the right point a chance to throw the target back,
  // which it must not do from exactly its own x.
  w.Frames(3);
  EXPECT_FLOAT_EQ(target->transform()->position().x, h);
}

TEST_F(Rules, DeadZoneKillsOnTheKillZoneAndUnprotectedOnEnemyPoints) {
  GameObject* ch = nullptr;
  GameObject* kill = nullptr;
  GameObject* point = nullptr;
  w.Build([&](eng::Scene& s, auto& t) {
    ch = content::BuildCharacter(s, t, {0, 0, 0});
    kill = s.CreateObject("kill");
    kill->transform()->SetPosition({20, 0, 0});  // out of reach: the test hands the contacts over itself
    kill->tag = tags::DestroyZonePlayer;
    kill->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
    point = s.CreateObject("point");
    point->transform()->SetPosition({-20, 0, 0});
    point->tag = tags::EnemyPoint;
    point->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
  });
  w.Frames(1);
  auto* dz = ch->GetComponent<DeadZone>();
  GameObject* shield = w.scene().Instantiate(*w.templates.shield, {3, 3, 0});
  ch->GetComponent<Player>()->OnTriggerEnter2D(*shield->GetComponent<eng::Collider2D>());
  // The harmless contact has to come first: once the kill zone has ended the run, a count of zero
  // could no longer be checked.
  dz->OnTriggerEnter2D(*point->GetComponent<eng::Collider2D>());
  EXPECT_EQ(w.events.Count("Dead"), 0) << "protected";
  dz->OnTriggerEnter2D(*kill->GetComponent<eng::Collider2D>());
  EXPECT_EQ(w.events.Count("Dead"), 1) << "falling out kills even a protected player";
}

// A fall into the kill zone ends the run everywhere, and in the tutorial it also reloads the
// tutorial at the end of the frame.
TEST(Zones, AFallInTheTutorialReloadsIt) {
  for (bool tutorial : {false, true}) {
    GameWorld w;
    int tutorialsBuilt = 0;
    // The registered builder only counts, so a reload shows up as one more call without building
    // the real tutorial.
    w.t.engine->RegisterScene(std::string(scenes::TutorialWorld), [&](eng::Scene&) { tutorialsBuilt++; });
    GameObject* ch = nullptr;
    GameObject* kill = nullptr;
    w.Build([&](eng::Scene& s, auto& t) {
      ch = content::BuildCharacter(s, t, {0, 0, 0}, {false, tutorial});
      kill = s.CreateObject("kill");
      kill->transform()->SetPosition({20, 0, 0});
      kill->tag = tags::DestroyZonePlayer;
      kill->AddComponent<eng::BoxCollider2D>()->isTrigger = true;
    });
    w.Frames(1);
    ch->GetComponent<DeadZone>()->OnTriggerEnter2D(*kill->GetComponent<eng::Collider2D>());
    EXPECT_EQ(w.events.Count("Dead"), 1) << tutorial;
    EXPECT_EQ(tutorialsBuilt, 0) << "not before the frame ends";
    w.Frames(1);
    EXPECT_EQ(tutorialsBuilt, tutorial ? 1 : 0);
    // Outside the tutorial the fall leaves the current scene loaded, under the name the fixture
    // gave it.
    EXPECT_EQ(w.t.scene().name(), tutorial ? scenes::TutorialWorld : "Test");
  }
}

// A bullet climbs by its speed each physics step, and the speed grows by 0.01 after each step.
TEST(Zones, ABulletGainsAHundredthPerPhysicsStep) {
  // Movement comes before the gain, so the first step covers 18 / 60 = 0.3 and only then does the
  // speed become 18.01. For 60 steps the height is 18 + 0.01 * 60 * 59 / 2 / 60 = 18.295.
  struct Case {
    int steps;
    float speed;
    float height;  // 18 n / 60 + 0.01 n (n - 1) / 2 / 60
  } cases[] = {{1, 18.01f, 0.3f}, {60, 18.6f, 18.295f}, {300, 21.0f, 97.475f}};
  for (const Case& c : cases) {
    GameWorld w;
    GameObject* bullet = nullptr;
    w.Build([&](eng::Scene& s, auto& t) { bullet = s.Instantiate(*t.bullet, {0, 0, 0}); });
    w.Frames(c.steps);  // one physics step per 1/60 s frame
    // The tolerances absorb the rounding that builds up when a hundredth is added hundreds of
    // times in single precision.
    EXPECT_NEAR(bullet->GetComponent<Bullet>()->speed(), c.speed, 2e-4f) << c.steps;
    EXPECT_NEAR(bullet->transform()->position().y, c.height, 2e-3f) << c.steps;
  }
}

}  // namespace

namespace {

TEST(Feedback, APickUpSparklesBrieflyAndLandingPointsPopTheScore) {
  GameWorld w;
  GameObject* character = nullptr;
  eng::Text* label = nullptr;
  w.Build([&](eng::Scene& s, content::RunTemplates& t) {
    character = content::BuildCharacter(s, t, {1, 2, 0});
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    label = content::Label(s, canvas, "Score", {200, 50}, 40, eng::TextAnchor::MiddleLeft);
    content::AddRunFeedback(s, character, label);
  });
  w.Frames(1);
  // Looks through the whole scene each time and keeps only active sparkles, so one that was
  // switched off counts as gone just like one that was removed.
  auto sparks = [&] {
    std::vector<GameObject*> out;
    for (auto& o : w.scene().objects())
      if (o->name == "PickupSparkle" && o->activeInHierarchy()) out.push_back(o.get());
    return out;
  };
  w.bus().SendPlaySound("GreenPlatform");
  EXPECT_TRUE(sparks().empty()) << "only pick-ups sparkle";
  w.bus().SendPlaySound("Pick");
  w.Frames(1);
  ASSERT_EQ(sparks().size(), 1u);
  // The sparkle appears at the character, which was built at x = 1.
  EXPECT_FLOAT_EQ(sparks()[0]->transform()->position().x, 1);
  w.Frames(40);
  EXPECT_TRUE(sparks().empty()) << "gone within 2/3 s";

  w.bus().SendScoreChange(3, false);  // the camera's climbing points
  w.Frames(1);
  EXPECT_FLOAT_EQ(label->transform()->localScale().x, 1);
  // The left edge at normal size, kept as the baseline for both the swollen and the settled label.
  const float left = label->rect().x;
  w.bus().SendScoreChange(10, true);
  w.Frames(1);
  EXPECT_GT(label->transform()->localScale().x, 1.15f);
  EXPECT_NEAR(label->rect().x, left, 0.5f) << "a left-aligned number swells from its left edge";
  // Sixteen frames after the change, about a quarter of a second, the scale must be back to
  // exactly 1, or later pops would start from a swollen label.
  w.Frames(15);
  EXPECT_FLOAT_EQ(label->transform()->localScale().x, 1);
  EXPECT_NEAR(label->rect().x, left, 0.5f);
}

}  // namespace
