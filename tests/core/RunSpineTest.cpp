// The character and the platforms, simulated: landings, pick-ups, timed effects, death.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/GameFixture.h"
#include "core/BrokenPlatform.h"
#include "core/ChangePlatformColor.h"
#include "core/Contract.h"
#include "core/LevelGenerator.h"
#include "core/MovedPlatform.h"
#include "core/Platform.h"
#include "core/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputEvent.h"
#include "platform/core/InputState.h"
#include "platform/core/Time.h"
#include "platform/input/EventPump.h"
#include "platform/input/InputSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/Store.h"

namespace {

using eng::GameObject;
using eng::Vector3;

struct Run : ::testing::Test {
  GameWorld w;
  GameObject* character = nullptr;
  Player* player = nullptr;

  /// The character at `start` above whatever `extra` places.
  void Start(Vector3 start, const std::function<void(eng::Scene&, content::RunTemplates&)>& extra) {
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      extra(s, t);
      character = content::BuildCharacter(s, t, start);
    });
    player = character->GetComponent<Player>();
  }
  eng::Rigidbody2D* body() { return character->GetComponent<eng::Rigidbody2D>(); }
  /// Frames until the next landing sound of `tag` (or the limit).
  bool WaitForLanding(const std::string& tag, int limit = 240) {
    int before = w.events.Count("Sound:" + tag);
    w.RunUntil([&] { return w.events.Count("Sound:" + tag) > before; }, limit);
    return w.events.Count("Sound:" + tag) > before;
  }
  /// Hands the character a pick-up copied from `tpl` as if it had touched it.
  GameObject* Touch(GameObject* tpl) {
    GameObject* copy = w.scene().Instantiate(*tpl, {4, 4, 0});
    player->OnTriggerEnter2D(*copy->GetComponent<eng::Collider2D>());
    return copy;
  }
};

TEST_F(Run, LandingFromAboveBouncesAndReportsItOnce) {
  GameObject* platform = nullptr;
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { platform = content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  eng::SetField(*platform->GetComponent<Platform>(), "_basicScore", 50.0);
  ASSERT_TRUE(WaitForLanding("GreenPlatform"));
  EXPECT_NEAR(body()->velocity().y, 10, 0.3f);
  EXPECT_EQ(w.events.Count("Achievement:GreenPlatformJumps:1"), 1);
  EXPECT_EQ(w.events.Count("Quest:GreenPlatform:1"), 1);
  EXPECT_EQ(w.events.Count("Score:50:1"), 1);
  EXPECT_TRUE(platform->GetComponent<Platform>()->dipping());
  // The second landing pays no score but counts and sounds again.
  ASSERT_TRUE(WaitForLanding("GreenPlatform"));
  EXPECT_EQ(w.events.Count("Score:50:1"), 1);
  EXPECT_EQ(w.events.Count("Achievement:GreenPlatformJumps:1"), 2);
}

TEST_F(Run, RisingThroughAPlatformFromBelowDoesNothing) {
  Start({0, -1.0f, 0}, [&](eng::Scene& s, auto& t) { content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  body()->SetVelocity({0, 9});
  w.Frames(20);  // up through the platform and above it
  EXPECT_GT(character->transform()->position().y, 0.5f);
  EXPECT_TRUE(w.events.With("Sound:").empty());
  EXPECT_TRUE(w.events.With("Achievement:").empty());
}

TEST_F(Run, OnlyTheFootMakesALanding) {
  GameObject* platform = nullptr;
  Start({3.5f, 8, 0}, [&](eng::Scene& s, auto& t) { platform = content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  // A box with no foot tag falls onto the platform.
  GameObject* crate = w.scene().CreateObject("crate");
  crate->transform()->SetPosition({0, 1, 0});
  crate->AddComponent<eng::Rigidbody2D>();
  crate->AddComponent<eng::BoxCollider2D>()->size = {0.3f, 0.3f};
  w.Frames(60);
  EXPECT_TRUE(w.events.With("Sound:").empty());
  EXPECT_FALSE(platform->GetComponent<Platform>()->dipping());
}

TEST_F(Run, JumpBootsAddTheirForceAndSoundBeforeThePlatform) {
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  w.Frames(1);
  Touch(w.templates.jumpBoots);
  EXPECT_TRUE(player->IsJumpBoots());
  EXPECT_EQ(w.events.Count("Achievement:JumpBoostTaken:1"), 2) << "jump boots count twice";
  EXPECT_EQ(w.events.Count("Quest:TakeBoots:1"), 1);
  EXPECT_EQ(w.events.Count("Score:300:1"), 1);
  w.events.Clear();
  ASSERT_TRUE(WaitForLanding("GreenPlatform"));
  EXPECT_NEAR(body()->velocity().y, 17, 0.3f);
  auto sounds = w.events.With("Sound:");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], "Sound:Boots");
  EXPECT_EQ(sounds[1], "Sound:GreenPlatform");
}

TEST_F(Run, SevenLandingsRestoreTheTimeScaleFromTheSlowPlatform) {
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  w.t.context().time().SetTimeScale(0.65f);
  for (int landing = 1; landing <= 8; landing++) {
    ASSERT_TRUE(WaitForLanding("GreenPlatform", 600)) << landing;
    float expected = landing >= 7 ? 1.0f : 0.65f + 0.05f * landing;
    EXPECT_NEAR(w.t.context().time().timeScale(), expected, 1e-5f) << landing;
  }
  EXPECT_EQ(w.t.context().time().timeScale(), 1.0f);
}

TEST_F(Run, ASlowPlatformSlowsTheGame) {
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { content::PlaceCopy(s, t.slow, {0, 0, 0}); });
  ASSERT_TRUE(WaitForLanding("SlowPlatform"));
  EXPECT_FLOAT_EQ(w.t.context().time().timeScale(), 0.65f);
}

TEST_F(Run, AGlassPlatformBouncesOnce) {
  GameObject* glass = nullptr;
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { glass = content::PlaceCopy(s, t.glass, {0, 0, 0}); });
  GameObject* surface = glass->GetComponentInChildren<Platform>()->gameObject();
  EXPECT_EQ(glass->transform()->Find(objects::PlatformSurface), surface->transform())
      << "the pick-ups the generator puts on the platform ride on the glass itself";
  ASSERT_TRUE(WaitForLanding("GlassPlatform"));
  EXPECT_FALSE(surface->activeSelf()) << "the glass itself goes";
  EXPECT_FALSE(WaitForLanding("GlassPlatform", 120));
  EXPECT_LT(character->transform()->position().y, -1.0f) << "the character fell through where it was";
  // The spent glass still meets the clean-up zone below the view: it is reported, so the
  // generator replaces it, and it goes.
  struct Counter final : eng::Object {
    int n = 0;
    void On() { n++; }
  } destroyed;
  w.bus().OnDestroyPlatform.Subscribe<&Counter::On>(&destroyed);
  GameObject* zone = w.scene().CreateObject("CleanupZone");
  zone->tag = tags::DestroyZone;
  zone->transform()->SetPosition({0, 3, 0});
  zone->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
  auto* area = zone->AddComponent<eng::BoxCollider2D>();
  area->size = {14, 3};
  area->isTrigger = true;
  eng::Ref<GameObject> ref = glass;
  w.Frames(2);
  zone->transform()->SetPosition({0, 0, 0});  // the view rose past it
  w.Frames(3);
  EXPECT_EQ(destroyed.n, 1);
  EXPECT_FALSE(ref) << "the spent glass is freed";
}

TEST_F(Run, ABrokenPlatformBouncesWithoutADipAndFallsOnlyWhenToldTo) {
  GameObject* broken = nullptr;
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { broken = content::PlaceCopy(s, t.broken, {0, 0, 0}); });
  ASSERT_TRUE(WaitForLanding("BrokenPlatform"));
  EXPECT_NEAR(body()->velocity().y, 10, 0.3f);
  EXPECT_FALSE(broken->GetComponent<Platform>()->dipping());
  EXPECT_TRUE(broken->GetComponent<eng::Animator>()->GetBool(anims::IsBroken));
  // In the game the break animation calls StartFalling; here the platform's own state says so.
  w.Frames(2);
  EXPECT_TRUE(broken->GetComponent<BrokenPlatform>()->isFalling());
  float y = broken->transform()->position().y;
  w.Frames(30);
  EXPECT_NEAR(broken->transform()->position().y, y - 15 * 0.5f, 0.3f);
}

TEST_F(Run, AStompedEnemyBouncesPaysAndGoes) {
  GameObject* enemy = nullptr;
  Start({0, 2.2f, 0}, [&](eng::Scene& s, auto& t) { enemy = s.Instantiate(*t.enemies[0], {0, 0, 0}); });
  eng::Ref<GameObject> ref = enemy;
  ASSERT_TRUE(WaitForLanding("Enemy"));
  EXPECT_GT(body()->velocity().y, 9);
  EXPECT_EQ(w.events.Count("Achievement:EnemyJumps:1"), 1);
  EXPECT_EQ(w.events.Count("Quest:Enemy:1"), 1);
  EXPECT_EQ(w.events.Count("Score:500:1"), 1);
  EXPECT_EQ(w.events.Count("Dead"), 0);
  w.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(character->activeSelf());
}

// Everything a landing reports, in the order it reports it: the boots sound, the achievement, the
// one-time points, then the quest check before the platform's own sound.
TEST_F(Run, ALandingReportsInItsOrder) {
  GameObject* platform = nullptr;
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { platform = content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  eng::SetField(*platform->GetComponent<Platform>(), "_basicScore", 50.0);
  w.Frames(1);
  Touch(w.templates.jumpBoots);
  w.events.Clear();
  ASSERT_TRUE(WaitForLanding("GreenPlatform"));
  EXPECT_EQ(w.events.lines, (std::vector<std::string>{"Sound:Boots", "Achievement:GreenPlatformJumps:1", "Score:50:1",
                                                      "Quest:GreenPlatform:1", "Sound:GreenPlatform"}));
}

// The dip goes down 0.005 a frame until 0.05 below the rest height, then back up the same way, with
// x held where the landing found the platform.
TEST_F(Run, TheDipSinksAHalfTenthInTenFramesAndComesBack) {
  GameObject* platform = nullptr;
  Start({0, 1.5f, 0}, [&](eng::Scene& s, auto& t) { platform = content::PlaceCopy(s, t.standard, {0.3f, 2, 0}); });
  character->transform()->SetPosition({0.3f, 3.5f, 0});
  ASSERT_TRUE(WaitForLanding("GreenPlatform"));
  // The landing frame has taken the first step already.
  std::vector<float> heights{platform->transform()->position().y};
  while (platform->GetComponent<Platform>()->dipping() && heights.size() < 60) {
    w.Frames(1);
    heights.push_back(platform->transform()->position().y);
    EXPECT_FLOAT_EQ(platform->transform()->position().x, 0.3f);
  }
  const auto lowest = std::min_element(heights.begin(), heights.end());
  EXPECT_NEAR(*lowest, 2 - 0.05f, 1e-4f) << "depth";
  EXPECT_EQ(lowest - heights.begin(), 9) << "ten frames down, the landing's included";
  for (size_t i = 1; i < heights.size() - 1; i++)
    EXPECT_NEAR(std::abs(heights[i] - heights[i - 1]), 0.005f, 1e-4f) << "frame " << i;
  EXPECT_GE(heights.back(), 2.0f);
  EXPECT_LT(heights.back(), 2.0f + 0.005f);
  EXPECT_EQ(heights.size(), 21u) << "ten down, ten up, and the frame that finds it home";
}

// A moving platform turns once its centre is beyond the view's half width less its own horizontal
// scale, on either side, and not before.
TEST_F(Run, AMovingPlatformTurnsAtTheHalfWidthLessItsScale) {
  const float limit = 5.0f * 9 / 16 - 0.7f;  // the view's half width, less the platform's x scale
  GameObject* right = nullptr;
  GameObject* left = nullptr;
  // The character falls far below: a landing's dip would hold the platform's x.
  Start({0, -30, 0}, [&](eng::Scene& s, auto& t) {
    right = content::PlaceCopy(s, t.moved, {limit + 0.01f, 0, 0});
    left = content::PlaceCopy(s, t.moved, {-limit - 0.01f, 2, 0});
    for (GameObject* p : {right, left}) p->transform()->SetLocalScale({0.7f, 1.3f, 1});
  });
  w.Frames(1);
  ASSERT_EQ(right->GetComponent<MovedPlatform>()->direction().x, -1) << "outside on the right: back inward";
  ASSERT_EQ(left->GetComponent<MovedPlatform>()->direction().x, 1) << "outside on the left: back inward";
  // Each now heads for the other side: it keeps going while inside and turns on the first frame
  // that finds it outside.
  right->transform()->SetPosition({-limit + 0.004f, 0, 0});
  left->transform()->SetPosition({limit - 0.004f, 2, 0});
  GameObject* platforms[] = {right, left};
  const float heading[] = {-1, 1};
  bool turned[] = {false, false};
  for (int frame = 0; frame < 30 && !(turned[0] && turned[1]); frame++) {
    float before[2];
    for (int i = 0; i < 2; i++) before[i] = platforms[i]->transform()->position().x;
    w.Frames(1);
    for (int i = 0; i < 2; i++) {
      if (turned[i]) continue;
      const bool outside = heading[i] < 0 ? before[i] < -limit : before[i] > limit;
      EXPECT_EQ(platforms[i]->GetComponent<MovedPlatform>()->direction().x, outside ? -heading[i] : heading[i])
          << "platform " << i << " at " << before[i];
      turned[i] = outside;
    }
  }
  EXPECT_TRUE(turned[0] && turned[1]);
}

// The colour fade heads for red first; at each wrap the next fade starts from the colour on show,
// so the colour never jumps, and it then heads for the next colour of the cycle.
TEST_F(Run, AColourFadeStartsEachCycleFromTheColourShown) {
  eng::SpriteRenderer* sprite = nullptr;
  ChangePlatformColor* fade = nullptr;
  const eng::Color start{0.2f, 0.9f, 0.9f, 0.5f};
  Start({0, 6, 0}, [&](eng::Scene& s, auto& t) {
    GameObject* body = content::PlaceCopy(s, t.transparent, {0, 0, 0})->transform()->Find("Body")->gameObject();
    sprite = body->GetComponent<eng::SpriteRenderer>();
    fade = body->GetComponent<ChangePlatformColor>();
    sprite->SetColor(start);
  });
  const std::array<eng::Color, 3> targets{eng::Color{1, 0, 0, 1}, eng::Color{1, 0, 1, 1}, eng::Color{0, 1, 0, 1}};
  auto distance = [](const eng::Color& a, const eng::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
  };
  eng::Color shown = start;
  int wraps = 0;
  for (int frame = 0; frame < 60 * 11 && wraps < 2; frame++) {
    w.Frames(1);
    const eng::Color now = sprite->color();
    ASSERT_LT(distance(now, shown), 0.05f) << "frame " << frame << ", stage " << fade->stage();
    if (fade->stage() != wraps) {
      ASSERT_EQ(fade->stage(), wraps + 1);
      wraps++;
      EXPECT_EQ(now, shown) << "the wrap frame shows the colour it wrapped at";
    } else {
      EXPECT_LT(distance(now, targets[wraps]), distance(shown, targets[wraps])) << "frame " << frame;
    }
    shown = now;
  }
  EXPECT_EQ(wraps, 2);
}

TEST_F(Run, TheTiltFactorComesFromTheStoredSensitivity) {
  struct Case {
    bool stored;
    float value;
    float factor;
  } cases[] = {{false, 0, 25}, {true, 0.5f, 15}, {true, 1.0f, 30}};
  for (auto& c : cases) {
    GameWorld w2;
    if (c.stored) w2.t.store.Set(keys::AccelerationSpeed, c.value);
    GameObject* ch = nullptr;
    w2.Build([&](eng::Scene& s, auto& t) { ch = content::BuildCharacter(s, t, {0, 0, 0}); });
    w2.Frames(1);
    EXPECT_FLOAT_EQ(ch->GetComponent<Player>()->accelerationSpeed(), c.factor);
    w2.t.context().input().SetTilt(0.4f);
    w2.Frames(1);
    EXPECT_NEAR(ch->GetComponent<eng::Rigidbody2D>()->velocity().x, 0.4f * c.factor, 1e-3f);
    w2.t.context().input().SetTilt(0);
  }
}

TEST_F(Run, TurningNeedsATiltBeyondFiveHundredths) {
  struct Case {
    float tilt;
    bool facesRight;
  } cases[] = {{0.05f, true}, {0.0f, true}, {-0.05f, true}, {-0.051f, false}, {-0.2f, false}, {0.05f, false},
               {0.06f, true}};
  Start({0, 0, 0}, [](auto&, auto&) {});
  for (auto& c : cases) {
    w.t.context().input().SetTilt(c.tilt);
    w.Frames(1);
    EXPECT_EQ(player->lookRight(), c.facesRight) << c.tilt;
    EXPECT_EQ(character->transform()->localScale().x > 0, c.facesRight) << c.tilt;
  }
  w.t.context().input().SetTilt(0);
}

/// The character on a floor in a world steered by the real input system, fed key events.
struct Steering : Run {
  void SetUp() override {
    w.t.context().frameEvents().Clear();
    w.t.engine->AddSystem(std::make_unique<eng::EventPump>(false));
    w.t.engine->AddSystem(std::make_unique<eng::InputSystem>(false));
    Start({0, 0, 0}, [](auto&, auto&) {});
    body()->gravityScale = 0;
  }
  void TearDown() override { w.t.context().frameEvents().Clear(); }
  void Key(eng::Key key, bool down) {
    eng::InputEvent e;
    e.kind = down ? eng::InputEvent::Kind::KeyDown : eng::InputEvent::Kind::KeyUp;
    e.key = key;
    w.t.context().frameEvents().Push(e);
  }
  float x() { return character->transform()->position().x; }
};

TEST_F(Steering, AKeyTapIsASmallStepThatEndsWithTheRelease) {
  w.Frames(2);
  const float start = x();
  Key(eng::Key::Right, true);
  w.Frames(3);  // a 50 ms tap
  Key(eng::Key::Right, false);
  w.Frames(1);
  const float atRelease = x();
  w.Frames(30);
  const float width = 2 * content::kViewHalfHeight * 540.0f / 960.0f;
  EXPECT_GT(atRelease - start, 0.005f * width);
  EXPECT_LT(atRelease - start, 0.04f * width) << "a small step, not a fifth of the screen";
  EXPECT_NEAR(x(), atRelease, 0.02f) << "nothing slides on after the release";

  // Held, the keys reach their full speed within a tenth and cross the view in about 0.7 s.
  Key(eng::Key::Left, true);
  w.Frames(7);
  const float v = body()->velocity().x;
  w.Frames(60);
  EXPECT_FLOAT_EQ(body()->velocity().x, v);
  EXPECT_NEAR(width / -v, 0.7f, 0.1f);
  Key(eng::Key::Left, false);
  w.Frames(1);
  EXPECT_EQ(body()->velocity().x, 0) << "stopped at once";
}

TEST_F(Run, ThePointerIsATargetTheCharacterStopsShortOf) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  body()->gravityScale = 0;
  eng::Camera* camera = eng::Camera::main(&w.scene());
  ASSERT_TRUE(camera);
  auto pointAt = [&](float worldX) {
    w.t.context().input().SetPointerTarget(camera->WorldToViewportPoint({worldX, 0, 0}).x);
  };
  // Close enough already: no drift at all.
  pointAt(Player::kPointerDeadZone * 0.9f);
  w.Frames(30);
  EXPECT_EQ(character->transform()->position().x, 0);

  pointAt(-2.0f);
  w.Frames(1);
  EXPECT_LT(body()->velocity().x, 0);
  EXPECT_FALSE(player->lookRight()) << "it turns to face the way it goes";
  w.Frames(40);
  float x = character->transform()->position().x;
  EXPECT_NEAR(x, -2.0f, Player::kPointerDeadZone + 1e-3f) << "it arrives within 2/3 s";
  EXPECT_GT(x, -2.0f) << "and stops short, without an overshoot";
  EXPECT_EQ(body()->velocity().x, 0);

  // Without a pointer target, the tilt steers again.
  w.t.context().input().SetPointerTarget(std::nullopt);
  w.t.context().input().SetTilt(0.2f);
  w.Frames(1);
  EXPECT_NEAR(body()->velocity().x, 0.2f * player->accelerationSpeed(), 1e-3f);
  w.t.context().input().SetTilt(0);
}

TEST(RunTaps, ShotsAreRefusedWhilePausedFlyingInTheTutorialOrInTheMenu) {
  struct Case {
    const char* name;
    float timeScale;
    bool jetPack;
    content::CharacterOptions options;
    int bullets;
  } cases[] = {
      {"running", 1, false, {}, 1},        {"slowed", 0.65f, false, {}, 1},          {"paused", 0, false, {}, 0},
      {"jet pack", 1, true, {}, 0},        {"tutorial", 1, false, {false, true}, 0}, {"menu", 1, false, {true, false}, 0},
  };
  for (auto& c : cases) {
    GameWorld w;
    GameObject* ch = nullptr;
    w.Build([&](eng::Scene& s, auto& t) {
      content::PlaceCopy(s, t.standard, {0, -1, 0});
      ch = content::BuildCharacter(s, t, {0, 0, 0}, c.options);
    });
    w.Frames(1);
    if (c.jetPack) {
      GameObject* pack = w.scene().Instantiate(*w.templates.jetPack, {3, 3, 0});
      ch->GetComponent<Player>()->OnTriggerEnter2D(*pack->GetComponent<eng::Collider2D>());
    }
    w.t.context().time().SetTimeScale(c.timeScale);
    w.t.context().input().SetTapBegan(true);
    ch->GetComponent<Player>()->Update();
    w.t.context().input().SetTapBegan(false);
    w.t.context().time().SetTimeScale(1);
    EXPECT_EQ(w.scene().CountActiveWithTag(tags::Bullet), c.bullets) << c.name;
  }
}

TEST_F(Run, JetPacksRaiseTheirSpeedToTheirCeilingAndKeepIt) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  Touch(w.templates.jetPackMini);
  w.Frames(150);  // the whole 2 s mini jet pack
  EXPECT_FALSE(player->isJetPack());
  EXPECT_FLOAT_EQ(player->jetPackSpeed(), 4) << "a mini jet pack alone stays at 4";
  Touch(w.templates.jetPack);
  EXPECT_EQ(w.events.Count("Sound:Jet"), 2);
  w.Frames(40);  // six 0.1 s steps and more
  EXPECT_FLOAT_EQ(player->jetPackSpeed(), 7);
  // A second big jet pack touched during a flight is neither collected nor destroyed.
  GameObject* second = Touch(w.templates.jetPack);
  w.Frames(1);
  EXPECT_TRUE(eng::Ref<GameObject>(second));
  w.Frames(300);
  EXPECT_FALSE(player->isJetPack());
  Touch(w.templates.jetPackMini);
  EXPECT_FLOAT_EQ(player->jetPackSpeed(), 7) << "the speed is never reset";
}

TEST_F(Run, AShieldEndingInsideAJetPackLeavesTheCharacterProtected) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  Touch(w.templates.shield);
  w.Frames(60 * 6);
  Touch(w.templates.jetPack);  // 5 s of jet pack, the shield has 4 s left
  w.Frames(60 * 4 + 30);
  EXPECT_FALSE(player->isShield());
  EXPECT_TRUE(player->IsInvincible()) << "the jet pack still runs";
  w.Frames(60 * 2);
  EXPECT_FALSE(player->isJetPack());
  EXPECT_FALSE(player->IsInvincible());
}

TEST_F(Run, AShieldTakenDuringAJetPackKeepsTheCharacterProtectedAfterIt) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  Touch(w.templates.jetPack);
  w.Frames(60);
  Touch(w.templates.shield);  // 10 s of shield, the jet pack has 4 s left
  w.Frames(60 * 4 + 30);
  EXPECT_FALSE(player->isJetPack());
  EXPECT_TRUE(player->IsInvincible()) << "the shield still runs";
  w.Frames(60 * 6);
  EXPECT_FALSE(player->isShield());
  EXPECT_FALSE(player->IsInvincible());
}

// Each 0.1 s step of a big jet pack adds 0.5 to its speed until the ceiling of 7, then holds it.
TEST_F(Run, TheBigJetPackGainsHalfAUnitEveryTenthOfASecond) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  Touch(w.templates.jetPack);
  struct Change {
    int frame;
    float speed;
  };
  std::vector<Change> changes;
  float last = player->jetPackSpeed();
  for (int frame = 1; frame <= 60; frame++) {
    w.Frames(1);
    if (player->jetPackSpeed() != last) changes.push_back({frame, last = player->jetPackSpeed()});
  }
  ASSERT_EQ(changes.size(), 6u);
  for (size_t i = 0; i < changes.size(); i++) {
    EXPECT_EQ(changes[i].frame, 6 * static_cast<int>(i + 1)) << "step " << i + 1;
    EXPECT_EQ(changes[i].speed, 4.5f + 0.5f * i) << "step " << i + 1;
  }
}

TEST_F(Run, TwoReportsOfOneCrystalInAFrameAddOneCrystal) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  GameObject* crystal = w.scene().Instantiate(*w.templates.crystal, {3, 3, 0});
  player->OnTriggerEnter2D(*crystal->GetComponent<eng::Collider2D>());
  player->OnTriggerEnter2D(*crystal->GetComponent<eng::Collider2D>());
  EXPECT_EQ(w.events.Count("Crystal:1"), 1);
}

TEST_F(Run, ALifeShieldIsCollectedEveryTimeAndStored) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  Touch(w.templates.lifeShield);
  Touch(w.templates.lifeShield);
  EXPECT_EQ(w.t.store.Get(keys::LifeShield), 1);
  EXPECT_EQ(w.events.Count("Achievement:ShieldsTaken:1"), 2);
  EXPECT_EQ(w.events.Count("Score:150:1"), 2);
  EXPECT_TRUE(character->transform()->Find("LifeShieldBadge")->gameObject()->activeSelf());
}

TEST_F(Run, DeathClearsEveryEffectAndStopsTheTimers) {
  Start({0, 0, 0}, [](auto&, auto&) {});
  w.Frames(1);
  Touch(w.templates.shield);
  Touch(w.templates.jumpBoots);
  Touch(w.templates.jetPackMini);
  Touch(w.templates.lifeShield);
  w.bus().SendPlayerDead();
  EXPECT_FALSE(character->activeSelf());
  EXPECT_TRUE(player->IsInvincible());
  EXPECT_FALSE(player->IsJumpBoots());
  EXPECT_FALSE(player->isShield() || player->isJetPack() || player->isJumpBoost());
  for (const char* visual : {"ShieldBubble", "JetPackMiniOn", "JetPackOn", "BootLeft", "BootRight", "LifeShieldBadge"})
    EXPECT_FALSE(character->transform()->Find(visual)->gameObject()->activeSelf()) << visual;
  EXPECT_EQ(w.t.store.Get(keys::LifeShield), 1) << "a held life shield survives death";
  // Back to life, the old timers never resume: the shield does not switch itself off later.
  character->SetActive(true);
  w.Frames(60 * 12);
  EXPECT_TRUE(player->IsInvincible()) << "invincible until the next jet pack or shield ends";
}

// The character's foot placed at a platform's top (inside Box2D's contact margin, so the contact
// begins at once) with a given vertical velocity. Whatever meets the top from above, without
// rising, bounces, exactly 0 included; a foot that rises meets nothing solid, and lands only after
// it has turned above the top; one that starts inside the platform falls through.
TEST(OneWay, ContactVelocitiesAtTheTop) {
  struct Case {
    const char* name;
    float gap;  // of the foot's lowest point above the platform's top
    float vy;
    bool gravity;
    bool bounces;
  } cases[] = {
      {"falling", 0.01f, -0.5f, true, true},
      {"creeping down", 0.01f, -0.01f, false, true},
      {"exactly level", 0.01f, 0, false, true},
      {"rising slowly, weightless", 0.01f, 0.005f, false, false},
      {"rising at 0.01, weightless", 0.01f, 0.01f, false, false},
      {"rising slowly, then turning", 0.01f, 0.005f, true, true},
      {"rising at 0.01, then turning", 0.01f, 0.01f, true, true},
      {"level, just inside the top", -0.01f, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    GameObject* platform = nullptr;
    GameObject* character = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      platform = content::PlaceCopy(s, t.standard, {0, 0, 0});
      character = content::BuildCharacter(s, t, {0, 0, 0});
    });
    auto* surface = platform->GetComponent<eng::BoxCollider2D>();
    GameObject* foot = character->transform()->Find("Foot")->gameObject();
    auto* footBox = foot->GetComponent<eng::BoxCollider2D>();
    float footBelowCentre = -(foot->transform()->localPosition().y + footBox->offset.y - footBox->size.y / 2);
    character->transform()->SetPosition({0, surface->offset.y + surface->size.y / 2 + c.gap + footBelowCentre, 0});
    auto* body = character->GetComponent<eng::Rigidbody2D>();
    if (!c.gravity) body->gravityScale = 0;
    body->SetVelocity({0, c.vy});
    float lowest = 0, highest = 0;
    for (int frame = 0; frame < 40; frame++) {
      w.Frames(1);
      float y = character->transform()->position().y;
      lowest = frame ? std::min(lowest, y) : y;
      highest = frame ? std::max(highest, y) : y;
    }
    EXPECT_EQ(w.events.Count("Sound:GreenPlatform"), c.bounces ? 1 : 0);
    if (c.bounces) {
      EXPECT_GT(highest, 1.5f) << "bounced up";
    } else if (c.gravity) {
      EXPECT_LT(lowest, -0.5f) << "fell through";
    } else {
      EXPECT_GT(body->velocity().y, 0) << "went on rising through the margin";
    }
  }
}

// Jumps from below a platform whose tops land anywhere from just under its top to just over it.
// A foot that was at or above the top when it stopped rising has come from above: it lands and
// bounces, however little it cleared the top by. One that stayed below it falls back through. And
// no jump ends standing on the platform without a bounce.
TEST(OneWay, EveryJumpThatClearsTheTopLandsAndNoneStandsOnIt) {
  constexpr int kSpeeds = 400;
  int cleared = 0, missed = 0, fellThrough = 0, landedUncleared = 0, stood = 0;
  std::string faults;
  for (int i = 0; i < kSpeeds; i++) {
    float launch = 4.36f + 0.4f * i / kSpeeds;
    GameWorld w;
    GameObject* platform = nullptr;
    GameObject* character = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      platform = content::PlaceCopy(s, t.standard, {0, 0, 0});
      // The foot's lowest point at -0.4.
      character = content::BuildCharacter(s, t, {0, -0.4f - (content::kFootCentre - 0.03f), 0});
    });
    auto* surface = platform->GetComponent<eng::BoxCollider2D>();
    float top = surface->offset.y + surface->size.y / 2;
    GameObject* foot = character->transform()->Find("Foot")->gameObject();
    auto* footBox = foot->GetComponent<eng::BoxCollider2D>();
    auto footBottom = [&] { return foot->transform()->position().y + footBox->offset.y - footBox->size.y / 2; };
    character->GetComponent<eng::Rigidbody2D>()->SetVelocity({0, launch});
    float apex = footBottom();
    bool landed = false, fell = false;
    for (int frame = 0; frame < 150 && !landed && !fell; frame++) {
      w.Frames(1);
      apex = std::max(apex, footBottom());
      landed = w.events.Count("Sound:GreenPlatform") > 0;
      fell = footBottom() < -1.0f;
    }
    char line[128];
    std::snprintf(line, sizeof line, "launch %.5f: apex %+.5f from the top, %s\n", launch, apex - top,
                  landed ? "landed" : fell ? "fell through" : "stands on it");
    if (apex >= top) {
      cleared++;
      if (!landed) faults += line;
      fellThrough += fell;
    } else if (apex < top - 0.005f) {
      missed++;
      if (landed) faults += line;
      landedUncleared += landed;
    }
    if (!landed && !fell) {
      stood++;
      if (apex >= top - 0.005f && apex < top) faults += line;
    }
    if (landed) {
      EXPECT_NEAR(character->GetComponent<eng::Rigidbody2D>()->velocity().y, 10, 0.3f) << line;
    }
  }
  EXPECT_GT(cleared, 100);
  EXPECT_GT(missed, 100);
  EXPECT_EQ(fellThrough, 0);
  EXPECT_EQ(landedUncleared, 0);
  EXPECT_EQ(stood, 0);
  EXPECT_EQ(faults, "");
}

}  // namespace

namespace {

TEST(Feet, TheCharacterLandsWithItsDrawnFeetOnTheDrawnSurface) {
  // Dropped from low and from high: a slow and a fast landing.
  for (float drop : {0.8f, 2.5f, 5.0f}) {
    GameWorld w;
    GameObject* character = nullptr;
    GameObject* platform = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      platform = content::PlaceCopy(s, t.standard, {0, 0, 0});
      character = content::BuildCharacter(s, t, {0, drop, 0});
    });
    // The lowest point the character's centre reaches, frame by frame, before it goes up again.
    float lowest = 1e9f;
    auto* rb = character->GetComponent<eng::Rigidbody2D>();
    bool bounced = false;
    for (int i = 0; i < 240 && !bounced; i++) {
      w.Frames(1);
      lowest = std::min(lowest, character->transform()->position().y);
      bounced = rb->velocity().y > 5;
    }
    ASSERT_TRUE(bounced) << drop;
    float feet = lowest + content::kCharacterFeet;
    float surface = platform->transform()->position().y + content::kPlatformSurface;
    EXPECT_NEAR(feet, surface, 0.03f) << "dropped from " << drop << ": 3 px at most between the shoes and the grass";
  }
}

}  // namespace
