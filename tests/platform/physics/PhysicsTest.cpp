// Physics through the real world and its contact listener: one-way platforms, relative velocity,
// trigger areas (camera-following zones included), transform sync, bodies coming and going.
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

using eng::BodyType;
using eng::BoxCollider2D;
using eng::CircleCollider2D;
using eng::Collider2D;
using eng::GameObject;
using eng::Ref;
using eng::Rigidbody2D;
using eng::Scene;
using eng::Vector2;
using eng::Vector3;

// Checks physics by building small scenes in a real engine, stepping whole frames and reading back
// what the components on each object were told. The fixture adds the physics world before a scene
// loads, and its helpers build static boxes, one-way platforms and moving bodies, each with a
// recorder whose lists are counted afterwards. Tests with a table load a new scene for each row
// into the same engine, so object pointers belong to one row. Expected numbers come from a gravity
// of 20 downwards, frames of 1/60 second and a falling box that reaches 0.2 from its centre.
struct Hit {
  // The collider of the other side; otherCollider is the one on the recorder's own side.
  Ref<Collider2D> collider;
  Ref<Collider2D> otherCollider;
  // The object holding the other side's body. For a collider on a child this is the parent with
  // the Rigidbody2D, not the child.
  Ref<GameObject> gameObject;
  // The other side's velocity minus the recorder's own: a body falling at 5 onto a resting
  // platform gives the platform -5 and the body +5.
  Vector2 relativeVelocity;
};

/// Records every report it gets.
class Recorder final : public eng::Behaviour {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<Hit> collisions;
  std::vector<Ref<Collider2D>> triggers;
  void OnCollisionEnter2D(eng::Collision2D& c) override {
    collisions.push_back({c.collider, c.otherCollider, c.gameObject, c.relativeVelocity});
  }
  void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(&other); }
};

/// Moves its transform by code every frame, as the camera and moving platforms do.
class Mover final : public eng::Behaviour {
  ENG_COMPONENT(Mover)
 public:
  // In units per second: a speed of 6 moves the object 0.1 in a frame of 1/60 second.
  Vector3 speed;
  void Update() override { transform()->Translate(speed * time().deltaTime()); }
};

/// Deactivates whatever enters it.
class Killer final : public eng::Behaviour {
  ENG_COMPONENT(Killer)
 public:
  // Runs inside the delivery of a step's reports, so the object goes inactive while other reports
  // about it may still be waiting.
  void OnTriggerEnter2D(Collider2D& other) override { other.gameObject()->SetActive(false); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The engine member is built before this body runs, and the world has to be there before a scene
  // loads: without one, colliders are ignored with a warning.
  PhysicsTest() { eng::AddPhysics(*t.engine, {0, -20}); }

  // Builds a box with a collider and a Recorder but no Rigidbody2D. It is therefore static, unless
  // a parent has a body for it to ride on or the test adds one to it.
  static GameObject* Box(Scene& s, const char* name, Vector3 position, Vector2 size,
                         eng::Transform* parent = nullptr) {
    GameObject* go = s.CreateObject(name, parent);
    go->transform()->SetPosition(position);
    go->AddComponent<BoxCollider2D>()->size = size;
    go->AddComponent<Recorder>();
    return go;
  }
  /// A one-way platform: a static box without Rigidbody2D.
  static GameObject* Platform(Scene& s, Vector3 position, float thickness = 0.25f) {
    GameObject* go = Box(s, "Platform", position, {1.1f, thickness});
    go->GetComponent<BoxCollider2D>()->oneWay = true;
    return go;
  }
  /// A dynamic 0.4 x 0.4 box with an initial velocity.
  static GameObject* Faller(Scene& s, Vector3 position, Vector2 velocity, float gravityScale = 1) {
    // With gravityScale 0 the velocity stays as given until something is hit, which lets tests
    // work out positions as speed times time.
    GameObject* go = s.CreateObject("Faller");
    go->transform()->SetPosition(position);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->gravityScale = gravityScale;
    rb->SetVelocity(velocity);
    go->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
    go->AddComponent<Recorder>();
    return go;
  }
  // The object must be alive and carry a Recorder, because the result of GetComponent is
  // dereferenced unchecked.
  static Recorder& Rec(GameObject* go) { return *go->GetComponent<Recorder>(); }
  static float Y(GameObject* go) { return go->transform()->position().y; }

  TestEngine t;
};

// ---- One-way platforms ------------------------------------------------------------------------

TEST_F(PhysicsTest, OneWayPlatformLetsABodyUpThroughThenCatchesItFalling) {
  GameObject *platform = nullptr, *body = nullptr;
  t.Load([&](Scene& s) {
    platform = Platform(s, {0, 0, 0});
    body = Faller(s, {0, -1, 0}, {0, 10});
  });
  t.Frames(20);  // rising: its apex is at y = 1.5
  // Taking 0.2 from the centre gives the body's lowest point, and 0.125 is the platform's top.
  // After 20 frames the centre is near 1.17, so the whole body is clear while still rising.
  EXPECT_GT(Y(body) - 0.2f, 0.125f) << "the body passed up through the platform";
  EXPECT_TRUE(Rec(platform).collisions.empty());
  EXPECT_TRUE(Rec(body).collisions.empty());

  // The fall from 1.5 to the resting height of 0.325 takes about 0.34 seconds, so the body lands
  // some 50 frames after launch and has the rest to settle.
  t.Frames(60);  // falls back onto it
  ASSERT_EQ(Rec(platform).collisions.size(), 1u);
  ASSERT_EQ(Rec(body).collisions.size(), 1u);
  EXPECT_NEAR(Y(body), 0.125f + 0.2f, 0.04f) << "rests on the top";
  EXPECT_NEAR(body->GetComponent<Rigidbody2D>()->velocity().y, 0, 0.05f);
}

TEST_F(PhysicsTest, BodyMeetingAOneWayPlatformFromInsideFallsBackThrough) {
  // The platform spans y -0.125..0.125; the body is 0.4 tall.
  struct Case {
    const char* name;
    float y;
    // Stepping takes a further launch / 120 or so off that rise. For 3.2 it is 0.256 - 0.027,
    // which lifts the top from -0.3 to about -0.07; for 5.6 it is 0.784 - 0.047, which lifts the
    // bottom from -0.7 to about 0.04.
    float launch;  // rises about launch^2 / 40
  } cases[] = {
      {"top stalls just inside", -0.5f, 3.2f},             // top peaks near -0.07
      {"bottom stalls just below the top", -0.5f, 5.6f},  // bottom peaks near 0.04
      {"appears inside at rest", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *platform = nullptr, *body = nullptr;
    t.Load([&](Scene& s) {
      platform = Platform(s, {0, 0, 0});
      body = Faller(s, {0, c.y, 0}, {0, c.launch});
    });
    t.Frames(60);
    // A body pushed out upwards would rest at 0.325. One second is long enough for each row to
    // fall far below -1.
    EXPECT_LT(Y(body), -1.0f) << "fell through instead of popping up";
    EXPECT_TRUE(Rec(platform).collisions.empty());
    EXPECT_TRUE(Rec(body).collisions.empty());
  }
}

// The second row moves more than 0.41 in a step, four times the platform's thickness of 0.1.
// Within one step its lowest point can go from above the top to below the platform, and the
// landing must still count as one from above.
TEST_F(PhysicsTest, LandingFromAboveReportsOnceAndRestsOnTop) {
  struct Case {
    const char* name;
    float height;  // of the body's centre above the platform's
    float vy;
    float thickness;
  } cases[] = {
      {"dropped", 1.0f, 0, 0.25f},
      {"fast fall onto a thin platform", 2.0f, -25, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *platform = nullptr, *body = nullptr;
    t.Load([&](Scene& s) {
      platform = Platform(s, {0, 0, 0}, c.thickness);
      body = Faller(s, {0, c.height, 0}, {0, c.vy});
    });
    t.Frames(60);
    EXPECT_EQ(Rec(platform).collisions.size(), 1u);
    EXPECT_EQ(Rec(body).collisions.size(), 1u);
    // Half the thickness plus half the body: 0.325 for the first row, 0.25 for the thin platform.
    EXPECT_NEAR(Y(body), c.thickness / 2 + 0.2f, 0.04f);
  }
}

// "From above" is one test, at the contact's beginning and at every step while it passes: not
// rising relative to the platform, and the lowest point at or above its top before the last step.
// So a contact is reported (and solid) only with a relative vertical velocity of 0 or less.
TEST_F(PhysicsTest, OneWayContactIsSolidAndReportedOnlyFromAboveWithoutRising) {
  struct Case {
    const char* name;
    // A start at 0.135 leaves a gap of 0.01 over the top, yet the level row with no gravity
    // expects a report: a contact begins slightly before the shapes overlap.
    float bottom;  // the body's lowest point, against the platform's top at 0.125
    float vy;
    float gravityScale;
    int reports;
    bool restsOnTop;
  } cases[] = {
      {"level in the margin", 0.135f, 0, 0, 1, true},
      {"creeping down in the margin", 0.135f, -0.01f, 0, 1, true},
      {"rising in the margin", 0.135f, 0.005f, 0, 0, false},
      {"rising in the margin, then turning", 0.135f, 0.005f, 1, 1, true},
      {"rising at 0.01 in the margin, then turning", 0.135f, 0.01f, 1, 1, true},
      {"from below, turning just above the top", -0.3f, 4.35f, 1, 1, true},   // peaks about 0.012 over
      {"from below, turning just below the top", -0.3f, 4.25f, 1, 0, false},  // peaks about 0.008 under
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *platform = nullptr, *body = nullptr;
    t.Load([&](Scene& s) {
      platform = Platform(s, {0, 0, 0});
      body = Faller(s, {0, c.bottom + 0.2f, 0}, {0, c.vy}, c.gravityScale);
    });
    float highest = c.bottom;
    // Goes frame by frame so that the peak is caught; a single call for 60 frames would show only
    // the final height.
    for (int i = 0; i < 60; i++) {
      t.Frames(1);
      highest = std::max(highest, Y(body) - 0.2f);
    }
    EXPECT_EQ(Rec(platform).collisions.size(), size_t(c.reports));
    // The platform's report holds the body's velocity minus the platform's, so a positive y would
    // mean a body that was still rising had been stopped.
    for (const Hit& hit : Rec(platform).collisions) EXPECT_LE(hit.relativeVelocity.y, 0);
    if (c.restsOnTop) {
      EXPECT_NEAR(Y(body) - 0.2f, 0.125f, 0.03f) << "rests on the top";
    } else {
      // The row without gravity drifts up at 0.005 and ends near 0.14, above the top; the row from
      // below has fallen past -1 by then.
      EXPECT_TRUE(Y(body) - 0.2f > 0.125f || Y(body) < -1) << "went on rising, or fell back through";
    }
    if (std::string(c.name).find("from below") == 0) {
      // Checks the table itself: the two launches must really peak on opposite sides of the top,
      // or their report counts would prove nothing about the rule.
      EXPECT_EQ(highest >= 0.125f, c.reports == 1) << "peaked at " << highest;
    }
  }
}

// Covers both ways a kinematic platform can move. The sideways rows shift it by 0.375 in 45
// frames, less than its half width of 0.55, so the body dropped at x = 0 still has platform
// beneath it.
TEST_F(PhysicsTest, MovingKinematicPlatformIsLandedOn) {
  struct Case {
    const char* name;
    Vector2 velocity;
    Vector3 moveByCode;
  } cases[] = {
      {"rising by velocity", {0, 1}, {}},
      {"sideways by velocity", {0.5f, 0}, {}},
      {"sideways by its transform", {}, {0.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *platform = nullptr, *body = nullptr;
    t.Load([&](Scene& s) {
      platform = Platform(s, {0, 0, 0});
      auto* rb = platform->AddComponent<Rigidbody2D>();
      rb->bodyType = BodyType::Kinematic;
      rb->SetVelocity(c.velocity);
      // Each row gets a Mover; those driven by velocity leave its speed at zero, so it moves
      // nothing.
      platform->AddComponent<Mover>()->speed = c.moveByCode;
      body = Faller(s, {0, 1.0f, 0}, {});
    });
    t.Frames(45);
    EXPECT_EQ(Rec(platform).collisions.size(), 1u);
    EXPECT_EQ(Rec(body).collisions.size(), 1u);
    // Compares heights with each other because the rising platform is itself about 0.75 up by the
    // end.
    EXPECT_NEAR(Y(body) - Y(platform), 0.125f + 0.2f, 0.04f) << "rides on its top";
  }
}

// ---- Collision reports ------------------------------------------------------------------------

TEST_F(PhysicsTest, CollisionReportsTheOtherSideAndRelativeVelocityToBoth) {
  struct Case {
    const char* name;
    bool kinematic;
    float platformVy;
  } cases[] = {
      {"static platform", false, 0},
      {"kinematic platform rising", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *platform = nullptr, *body = nullptr;
    t.Load([&](Scene& s) {
      platform = Platform(s, {0, 0, 0});
      if (c.kinematic) {
        auto* rb = platform->AddComponent<Rigidbody2D>();
        rb->bodyType = BodyType::Kinematic;
        rb->SetVelocity({0, c.platformVy});
      }
      body = Faller(s, {0, 0.8f, 0}, {0, -5}, 0);  // no gravity: exactly -5 until it hits
    });
    // The body's lowest point starts 0.475 above the top, which takes about six frames at a speed
    // of 5, or fewer when the platform rises to meet it.
    t.Frames(20);
    Recorder& p = Rec(platform);
    Recorder& b = Rec(body);
    ASSERT_EQ(p.collisions.size(), 1u);
    ASSERT_EQ(b.collisions.size(), 1u);
    // The reported velocity is the one from before the contact stops the body. With the platform
    // rising at 1, the platform reads -5 - 1 = -6 and the body reads 6.
    EXPECT_NEAR(p.collisions[0].relativeVelocity.y, -5 - c.platformVy, 1e-3f);
    EXPECT_NEAR(b.collisions[0].relativeVelocity.y, 5 + c.platformVy, 1e-3f);
    EXPECT_NEAR(p.collisions[0].relativeVelocity.x, 0, 1e-3f);
    EXPECT_EQ(p.collisions[0].collider.Get(), body->GetComponent<BoxCollider2D>());
    EXPECT_EQ(p.collisions[0].otherCollider.Get(), platform->GetComponent<BoxCollider2D>());
    EXPECT_EQ(p.collisions[0].gameObject.Get(), body);
    EXPECT_EQ(b.collisions[0].collider.Get(), platform->GetComponent<BoxCollider2D>());
    EXPECT_EQ(b.collisions[0].gameObject.Get(), platform);
  }
}

// The foot has no Rigidbody2D, so its collider becomes part of the player's body. Its local place
// (0.3, -0.3) under a parent at (0, 1.5) with x scale -1 comes out at (-0.3, 1.2), which is why
// the platform is centred on x = -0.3.
TEST_F(PhysicsTest, ChildColliderRidesOnItsParentsBodyAndMirrorsWithIt) {
  GameObject *player = nullptr, *foot = nullptr, *platform = nullptr;
  t.Load([&](Scene& s) {
    player = s.CreateObject("Player");
    player->transform()->SetPosition({0, 1.5f, 0});
    player->transform()->SetLocalScale({-1, 1, 1});
    player->AddComponent<Rigidbody2D>()->gravityScale = 0;
    auto* circle = player->AddComponent<CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = 0.15f;
    player->AddComponent<Recorder>();
    foot = Box(s, "Foot", {}, {0.4f, 0.1f}, player->transform());
    foot->transform()->SetLocalPosition({0.3f, -0.3f, 0});
    platform = Platform(s, {-0.3f, 0, 0});
  });
  auto* world = eng::PhysicsWorld::Of(&t.scene());
  ASSERT_NE(world, nullptr);
  auto* footCollider = foot->GetComponent<BoxCollider2D>();
  EXPECT_EQ(footCollider->attachedRigidbody(), player->GetComponent<Rigidbody2D>());
  auto footAt = [&](Vector2 p) {
    std::vector<Collider2D*> found;
    world->OverlapBox(p, {0.05f, 0.05f}, found);
    // Asks for exactly one entry, so a collider listed twice, for instance by a shape left over
    // from a rebuild, fails as well.
    return std::count(found.begin(), found.end(), footCollider) == 1;
  };
  EXPECT_TRUE(footAt({-0.3f, 1.2f})) << "mirrored by the parent's negative x scale";
  EXPECT_FALSE(footAt({0.3f, 1.2f}));
  player->transform()->SetLocalScale({1, 1, 1});
  // The new scale reaches the collider's shape during a frame, so the query has to wait for one.
  t.Frames(1);
  EXPECT_TRUE(footAt({0.3f, 1.2f})) << "rebuilt after the scale changed";
  // Mirrors the player again so that the foot comes down at the platform's x.
  player->transform()->SetLocalScale({-1, 1, 1});

  player->GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
  t.Frames(30);
  Recorder& onPlatform = Rec(platform);
  ASSERT_EQ(onPlatform.collisions.size(), 1u);
  EXPECT_EQ(onPlatform.collisions[0].collider.Get(), footCollider);
  EXPECT_EQ(onPlatform.collisions[0].gameObject.Get(), player);
  ASSERT_EQ(Rec(player).collisions.size(), 1u) << "the body's object hears of its child's collision";
  EXPECT_EQ(Rec(player).collisions[0].otherCollider.Get(), footCollider);
  // The foot has a Recorder too, but collision reports go to the object with the body. The
  // player's entry names the foot through otherCollider.
  EXPECT_TRUE(Rec(foot).collisions.empty());
  EXPECT_TRUE(Rec(player).triggers.empty());
  EXPECT_TRUE(Rec(foot).triggers.empty());
  // Top of the platform, half the foot's height and the foot's distance below the player add up to
  // 0.475. The circle of radius 0.15 then ends at 0.325 and does not reach the platform.
  EXPECT_NEAR(Y(player), 0.125f + 0.05f + 0.3f, 0.04f) << "stands on its foot";
}

// ---- Triggers ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEntryReachesBothObjectsOnce) {
  GameObject *zone = nullptr, *body = nullptr;
  t.Load([&](Scene& s) {
    zone = Box(s, "Zone", {0, 0, 0}, {2, 1});
    zone->GetComponent<BoxCollider2D>()->isTrigger = true;
    body = Faller(s, {0, 1.5f, 0}, {0, -4});
  });
  // Long enough to fall through the whole zone, so the count of one also shows that staying inside
  // for several steps adds no further entries.
  t.Frames(45);
  ASSERT_EQ(Rec(zone).triggers.size(), 1u);
  EXPECT_EQ(Rec(zone).triggers[0].Get(), body->GetComponent<BoxCollider2D>());
  ASSERT_EQ(Rec(body).triggers.size(), 1u);
  EXPECT_EQ(Rec(body).triggers[0].Get(), zone->GetComponent<BoxCollider2D>());
  EXPECT_TRUE(Rec(zone).collisions.empty());
  EXPECT_LT(Y(body), -1.0f) << "a trigger never pushes";
}

TEST_F(PhysicsTest, ZoneMovedWithTheCameraMeetsStaticPlatformsAndTheirTriggers) {
  // A zone that must meet static colliders carries a kinematic body: its trigger then stands in
  // as dynamic. (Triggers without a body are static and only meet moving things.)
  enum class Zone { KinematicMovedByCode, KinematicByVelocity };
  struct Case {
    const char* name;
    Zone kind;
  } cases[] = {
      {"kinematic body, moved by code", Zone::KinematicMovedByCode},
      {"kinematic body, moved by velocity", Zone::KinematicByVelocity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *zone = nullptr, *solid = nullptr, *area = nullptr, *staticBody = nullptr;
    t.Load([&](Scene& s) {
      GameObject* camera = s.CreateObject("Camera");
      // The zone's top edge starts at y = 0 and rises 6 in the 60 frames, sweeping across the
      // platforms at y = 3 and y = 4.
      zone = Box(s, "Zone", {0, -1, 0}, {8, 2}, camera->transform());
      zone->GetComponent<BoxCollider2D>()->isTrigger = true;
      auto* rb = zone->AddComponent<Rigidbody2D>();  // after the collider, as content does
      rb->bodyType = BodyType::Kinematic;
      // Just one of the two drives is used: the body's own velocity, or the parent camera's
      // transform carrying the zone along.
      if (c.kind == Zone::KinematicByVelocity) rb->SetVelocity({0, 6});
      if (c.kind != Zone::KinematicByVelocity) camera->AddComponent<Mover>()->speed = {0, 6, 0};
      // A platform as content builds it: a solid box and a trigger area on a child.
      solid = Platform(s, {-2, 3, 0});
      // A trigger without a body of its own, so this pair is trigger against trigger, and both
      // sides must still hear of it.
      area = Box(s, "Cleanup", {-2, 3, 0}, {1.1f, 0.3f}, solid->transform());
      area->GetComponent<BoxCollider2D>()->isTrigger = true;
      staticBody = Platform(s, {2, 4, 0});
      staticBody->AddComponent<Rigidbody2D>()->bodyType = BodyType::Static;
    });
    t.Frames(60);
    auto* zoneCollider = zone->GetComponent<BoxCollider2D>();
    for (GameObject* other : {solid, area, staticBody}) {
      SCOPED_TRACE(other->name);
      ASSERT_EQ(Rec(other).triggers.size(), 1u);
      EXPECT_EQ(Rec(other).triggers[0].Get(), zoneCollider);
    }
    std::vector<Collider2D*> met;
    for (auto& r : Rec(zone).triggers) met.push_back(r.Get());
    std::vector<Collider2D*> expected{solid->GetComponent<BoxCollider2D>(), area->GetComponent<BoxCollider2D>(),
                                      staticBody->GetComponent<BoxCollider2D>()};
    // The order in which the colliders were met is no part of the rule, so both lists are sorted
    // by address before comparing.
    std::sort(met.begin(), met.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(met, expected);
  }
}

TEST_F(PhysicsTest, HandlerThatDeactivatesABodyCutsItsOtherReportsOfTheStep) {
  // The body enters two zones in one step; the first report deactivates it.
  GameObject *zoneA = nullptr, *zoneB = nullptr, *body = nullptr;
  t.Load([&](Scene& s) {
    // Side by side, apart from each other; the body overlaps both.
    for (GameObject** z : {&zoneA, &zoneB}) {
      *z = Box(s, "Zone", {z == &zoneA ? -0.6f : 0.6f, 0, 0}, {1, 1});
      (*z)->GetComponent<BoxCollider2D>()->isTrigger = true;
      (*z)->AddComponent<Killer>();
    }
    // The body spans x -0.2 to 0.2 and the zones begin at -0.1 and 0.1, so it overlaps each by
    // 0.1. Its lowest point is 0.05 above both, one step at speed 3, and so it meets them
    // together.
    body = Faller(s, {0, 0.75f, 0}, {0, -3}, 0);
  });
  t.Frames(10);
  EXPECT_FALSE(body->activeSelf());
  // Either zone may be told first, so only the sum is fixed.
  EXPECT_EQ(Rec(zoneA).triggers.size() + Rec(zoneB).triggers.size(), 1u);
  // Whether the body itself hears of the first entry depends on whether its turn comes before the
  // zone's handler deactivates it, so none or one is accepted.
  EXPECT_LE(Rec(body).triggers.size(), 1u);
}

// ---- Transform sync and body life ---------------------------------------------------------------

TEST_F(PhysicsTest, MovingATransformByCodeMovesItsBody) {
  GameObject *body = nullptr, *wall = nullptr, *holder = nullptr, *pickup = nullptr;
  t.Load([&](Scene& s) {
    body = Faller(s, {0, 0, 0}, {1, 0}, 0);
    wall = Box(s, "Wall", {5, 0, 0}, {0.5f, 0.5f});
    holder = s.CreateObject("Holder");
    pickup = Box(s, "Pickup", {0, 2, 0}, {0.3f, 0.3f}, holder->transform());
    pickup->GetComponent<BoxCollider2D>()->isTrigger = true;
  });
  t.Frames(1);
  body->transform()->SetPosition({3, 4, 0});
  t.Frames(1);
  // The transform set by code is taken into the body before the step, and the step then adds 1/60
  // at speed 1. Were the body's old place written back instead, x would be near 0.
  EXPECT_NEAR(body->transform()->position().x, 3 + 1 / 60.0f, 1e-4f) << "the body was moved, not the transform back";
  EXPECT_NEAR(body->transform()->position().y, 4, 1e-4f);
  EXPECT_NEAR(body->GetComponent<Rigidbody2D>()->velocity().x, 1, 1e-4f) << "velocity kept";

  // Static colliders follow too: one moved directly, one whose parent moved.
  wall->transform()->SetPosition({-5, 0, 0});
  // Only the parent moves here; the pickup keeps its local (0, 2) and so lands at (7, 2).
  holder->transform()->SetPosition({7, 0, 0});
  t.Frames(1);
  auto* world = eng::PhysicsWorld::Of(&t.scene());
  std::vector<Collider2D*> found;
  world->OverlapBox({-5, 0}, {0.1f, 0.1f}, found);
  EXPECT_EQ(found, std::vector<Collider2D*>{wall->GetComponent<BoxCollider2D>()});
  world->OverlapBox({7, 2}, {0.1f, 0.1f}, found);
  EXPECT_EQ(found, std::vector<Collider2D*>{pickup->GetComponent<BoxCollider2D>()});
  // The wall's old place must be empty. The vector still holds the pickup from the query before,
  // so this also relies on OverlapBox replacing its contents.
  world->OverlapBox({5, 0}, {0.1f, 0.1f}, found);
  EXPECT_TRUE(found.empty());
}

// A body's type may change while it lives: a static body made dynamic falls from the next step on,
// and made static again it stays where it got to.
TEST_F(PhysicsTest, ABodyWhoseTypeChangesMovesOnlyWhileBox2DMovesIt) {
  GameObject* body = nullptr;
  t.Load([&](Scene& s) {
    body = Faller(s, {0, 0, 0}, {});
    body->GetComponent<Rigidbody2D>()->bodyType = BodyType::Static;
  });
  auto* rb = body->GetComponent<Rigidbody2D>();
  t.Frames(10);
  // Compared exactly: a static body's transform must not be written at all, not even with a
  // rounding difference.
  EXPECT_EQ(Y(body), 0) << "static: gravity does not move it";

  rb->bodyType = BodyType::Dynamic;
  t.Frames(1);
  EXPECT_LT(Y(body), 0) << "falls from the first step as a dynamic body";
  t.Frames(9);
  const float fallen = Y(body);
  // Ten steps from rest under a gravity of 20 give a drop of about 0.31.
  EXPECT_LT(fallen, -0.1f);

  rb->bodyType = BodyType::Static;
  t.Frames(10);
  EXPECT_EQ(Y(body), fallen) << "static again: held where it was";

  // Moved by code while static, it keeps the new place (no stale write back from Box2D).
  body->transform()->SetPosition({2, 3, 0});
  // The second frame would show a place that was accepted at first and then overwritten by the
  // body's old one.
  t.Frames(2);
  EXPECT_EQ(body->transform()->position(), (Vector3{2, 3, 0}));
}

// A platform that carries its own body and is moved by code each frame keeps its shape where it
// sits on the body; a new scale, rotation or size while it moves still reshapes it.
TEST_F(PhysicsTest, AColliderOnAMovingBodyFollowsItsScaleRotationAndSize) {
  GameObject* platform = nullptr;
  t.Load([&](Scene& s) {
    platform = Box(s, "Platform", {0, 0, 0}, {2, 0.2f});
    platform->AddComponent<Rigidbody2D>()->bodyType = BodyType::Static;
    platform->GetComponent<BoxCollider2D>()->offset = {0.5f, 0};
    platform->AddComponent<Mover>()->speed = {0, 6, 0};  // 0.1 a frame
  });
  auto* world = eng::PhysicsWorld::Of(&t.scene());
  auto* box = platform->GetComponent<BoxCollider2D>();
  auto hits = [&](Vector2 at) {
    std::vector<Collider2D*> found;
    world->OverlapBox(at, {0.02f, 0.02f}, found);
    return std::count(found.begin(), found.end(), box) == 1;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    // The changes add up from row to row. Size 2 with offset 0.5 covers x -0.5 to 1.5; scaling by
    // 2 makes it -1 to 3; the quarter turn puts that range on y; size 1 then leaves 0 to 2.
    Vector2 inside, outside;  // relative to the platform's position after the change
  } steps[] = {
      {"moved only", [] {}, {1.4f, 0}, {-0.6f, 0}},
      {"scaled", [&] { platform->transform()->SetLocalScale({2, 1, 1}); }, {2.9f, 0}, {-1.1f, 0}},
      {"rotated a quarter", [&] { platform->transform()->SetLocalRotation(90); }, {0, 2.9f}, {2.9f, 0}},
      {"resized", [&] { box->size = {1, 0.2f}; }, {0, 1.9f}, {0, 2.9f}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    t.Frames(3);
    // Read back after the frames because the Mover keeps going, so the query points follow
    // wherever the platform has got to.
    Vector3 p = platform->transform()->position();
    EXPECT_TRUE(hits({p.x + step.inside.x, p.y + step.inside.y}));
    EXPECT_FALSE(hits({p.x + step.outside.x, p.y + step.outside.y}));
  }
}

TEST_F(PhysicsTest, RemovedBodiesAndCollidersStopReporting) {
  enum class Act { Nothing, DestroyBody, DestroyCollider, DestroyObject, Deactivate };
  struct Case {
    const char* name;
    Act act;
    size_t reports;
  } cases[] = {
      {"left alone", Act::Nothing, 1},
      {"Rigidbody2D destroyed", Act::DestroyBody, 0},
      {"collider destroyed", Act::DestroyCollider, 0},
      {"object destroyed", Act::DestroyObject, 0},
      {"object deactivated", Act::Deactivate, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject *zone = nullptr, *body = nullptr;
    t.Load([&](Scene& s) {
      zone = Box(s, "Zone", {0, 0, 0}, {2, 1});
      zone->GetComponent<BoxCollider2D>()->isTrigger = true;
      body = Faller(s, {0, 1.5f, 0}, {0, -3}, 0);
    });
    // Two frames bring the body only from 1.5 to 1.4, well above the zone's top at 0.5, so the
    // removal happens before the two have met. Left alone, it enters after about 16 frames.
    t.Frames(2);
    Scene& s = t.scene();
    auto* rb = body->GetComponent<Rigidbody2D>();
    switch (c.act) {
      case Act::Nothing: break;
      // Without its Rigidbody2D nothing carries the collider down, so it never gets to the zone.
      case Act::DestroyBody: s.Destroy(rb); break;
      case Act::DestroyCollider: s.Destroy(body->GetComponent<BoxCollider2D>()); break;
      case Act::DestroyObject: s.Destroy(body); break;
      case Act::Deactivate:
        body->SetActive(false);
        // Deactivation takes the body out of the world at once, with no frame in between.
        EXPECT_FALSE(rb->inWorld());
        break;
    }
    t.Frames(60);
    // Only the zone's records are read, since the body's object may be destroyed by now.
    EXPECT_EQ(Rec(zone).triggers.size(), c.reports);
  }
}

TEST_F(PhysicsTest, ReactivatedObjectGetsANewBodyWhereItIsNowAtRest) {
  GameObject* body = nullptr;
  t.Load([&](Scene& s) { body = Faller(s, {0, 0, 0}, {3, 0}, 0); });
  t.Frames(2);
  body->SetActive(false);
  // Moved while it has no body, so the new body has to take its place from the transform.
  body->transform()->SetPosition({-2, 1, 0});
  body->SetActive(true);
  auto* rb = body->GetComponent<Rigidbody2D>();
  EXPECT_TRUE(rb->inWorld());
  EXPECT_EQ(rb->velocity(), Vector2(0, 0));
  t.Frames(3);
  // Had the old velocity of 3 survived, three frames would have carried it 0.15 to the right.
  EXPECT_NEAR(body->transform()->position().x, -2, 1e-4f);
  EXPECT_NEAR(body->transform()->position().y, 1, 1e-4f);
}

TEST_F(PhysicsTest, CopyOfALiveBodyGetsABodyOfItsOwn) {
  GameObject* original = nullptr;
  t.Load([&](Scene& s) { original = Faller(s, {0, 0, 0}, {1, 0}, 0); });
  t.Frames(2);
  GameObject* copy = t.scene().Instantiate(*original, {0, 5, 0});
  auto* rb = copy->GetComponent<Rigidbody2D>();
  EXPECT_TRUE(rb->inWorld());
  EXPECT_EQ(rb->velocity(), Vector2(0, 0)) << "the copy starts at rest";
  EXPECT_EQ(copy->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);

  rb->SetVelocity({0, 3});
  // Setting the copy's velocity must leave the original's at 1; a body shared by the two would
  // show 3 upwards here.
  EXPECT_EQ(original->GetComponent<Rigidbody2D>()->velocity(), Vector2(1, 0));
  t.scene().Destroy(original);
  t.Frames(10);  // the copy moves on without the original's body
  EXPECT_NEAR(copy->transform()->position().x, 0, 1e-4f);
  // Ten frames at speed 3 add 0.5. The copy has to take over gravityScale 0 as well, or it would
  // be about 0.3 lower.
  EXPECT_NEAR(copy->transform()->position().y, 5.5f, 1e-3f);
}

// The warning about a missing world is one engine's: said once by each engine.
TEST(PhysicsWarnings, EachEngineSaysOnceThatItHasNoWorld) {
  // The capture is created before the engine and outlives it, so it hears everything that engine
  // logs. Two scenes each add a collider, and the second must add no second warning.
  auto colliderWithoutWorld = [] {
    eng::LogCapture log;
    TestEngine t;  // no physics: a collider is ignored, and the first one says so
    t.Load([](eng::Scene& s) { s.CreateObject("box")->AddComponent<eng::BoxCollider2D>(); });
    t.Frames(1);
    t.Load([](eng::Scene& s) { s.CreateObject("box")->AddComponent<eng::BoxCollider2D>(); });
    t.Frames(1);
    return log.Count("no physics world");
  };
  EXPECT_EQ(colliderWithoutWorld(), 1) << "once per engine";
  EXPECT_EQ(colliderWithoutWorld(), 1) << "and again for the next";
}

}  // namespace
