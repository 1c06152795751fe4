// The orthographic camera's conversions and view planes, on the default 540 x 960 screen with the
// game's view of 10 units high (orthographic size 5): half the view is 2.8125 units wide.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"

namespace {

// Builds small camera scenes on a fresh TestEngine and compares the camera's answers with
// hand-worked values, mostly within 1e-3. Each conversion row is run forward and back, so its
// world, viewport and screen points must describe one and the same position. The plane tests read
// the planes by index, in the order left, right, bottom, top, near, far, and the raycast test
// depends on that order too. The main-camera test creates its cameras itself, since their creation
// order and their active and enabled states decide the result.
constexpr float kHalfWidth = 5.0f * 540.0f / 960.0f;  // 2.8125

// The callback fills the local pointer, so it has to run before Load returns. The engine is the
// caller's, which keeps the scene alive while the returned camera is in use.
eng::Camera* LoadCamera(TestEngine& t, eng::Vector3 at) {
  eng::Camera* camera = nullptr;
  t.Load([&](eng::Scene& s) {
    eng::GameObject* go = s.CreateObject("Camera");
    go->transform()->SetPosition(at);
    camera = go->AddComponent<eng::Camera>();
  });
  return camera;
}

// Compares one axis at a time with non-fatal checks, so a failure shows which axes are off and the
// others are still tested.
void ExpectNear(eng::Vector3 actual, eng::Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

}  // namespace

TEST(Camera, ConvertsBetweenWorldViewportAndScreen) {
  struct Case {
    eng::Vector3 camera, world, viewport, screen;
  };
  // Worked for the world point (1, 8, 0) with the camera at y = 7: viewport x is 1 / 5.625 + 0.5 =
  // 0.6778 and y is (8 - 7) / 10 + 0.5 = 0.6. Times 540 x 960 that gives the screen point (366,
  // 576). The third component is the depth in front of the camera, 0 - (-10) = 10.
  const Case cases[] = {
      {{0, 7, -10}, {0, 7, 0}, {0.5f, 0.5f, 10}, {270, 480, 10}},
      {{0, 7, -10}, {kHalfWidth, 12, 0}, {1, 1, 10}, {540, 960, 10}},
      {{0, 7, -10}, {-kHalfWidth, 2, 0}, {0, 0, 10}, {0, 0, 10}},
      {{0, 7, -10}, {1, 8, 0}, {1 / (2 * kHalfWidth) + 0.5f, 0.6f, 10}, {366, 576, 10}},
      // The game measures the view's half width from this point.
      {{0, 0, -10}, {1, 1, 0}, {0.677777f, 0.6f, 10}, {366, 576, 10}},
      {{3, -2, -10}, {3, -2, 5}, {0.5f, 0.5f, 15}, {270, 480, 15}},
  };
  for (const Case& c : cases) {
    TestEngine t;
    eng::Camera* cam = LoadCamera(t, c.camera);
    std::string what = "world (" + std::to_string(c.world.x) + ", " + std::to_string(c.world.y) + ")";
    ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, what + " to viewport");
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, what + " to screen");
    // The way back needs the depth in z: 10 in front of a camera at z = -10 restores the world's z
    // = 0.
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, what + " back from screen");
    ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, what + " back from viewport");
  }
}

TEST(Camera, MainIsTheFirstActiveEnabledCamera) {
  TestEngine t;
  eng::Camera *off = nullptr, *disabled = nullptr, *live = nullptr;
  t.Load([&](eng::Scene& s) {
    eng::GameObject* a = s.CreateObject("Off");
    off = a->AddComponent<eng::Camera>();
    a->SetActive(false);
    disabled = s.CreateObject("Disabled")->AddComponent<eng::Camera>();
    disabled->SetEnabled(false);
    live = s.CreateObject("Live")->AddComponent<eng::Camera>();
  });
  const eng::Scene* scene = &t.scene();
  // "Off" and "Disabled" were created earlier, but one's object is inactive and the other's
  // component is disabled, so the third camera is chosen.
  EXPECT_EQ(eng::Camera::main(scene), live);
  off->gameObject()->SetActive(true);
  EXPECT_EQ(eng::Camera::main(scene), off) << "an earlier camera coming back takes over";
  off->gameObject()->SetActive(false);
  live->gameObject()->SetActive(false);
  EXPECT_EQ(eng::Camera::main(scene), nullptr);
  disabled->SetEnabled(true);
  EXPECT_EQ(eng::Camera::main(scene), disabled);
  EXPECT_EQ(eng::Camera::main(nullptr), nullptr);
}

TEST(Camera, FrustumPlanesFaceIntoTheView) {
  TestEngine t;
  eng::Camera* cam = LoadCamera(t, {0, 7, -10});
  struct Expected {
    const char* name;
    eng::Vector3 normal;
    // Signed so that normal · point + distance is 0 on the plane and positive inside the view. For
    // the bottom plane, y = 2 gives 2 - 2 = 0 and the camera's own y = 7 gives 5.
    float distance;
  };
  // The view spans x in [-2.8125, 2.8125], y in [2, 12], z in [-9.7, 990].
  const Expected expected[] = {
      {"left", {1, 0, 0}, kHalfWidth},  {"right", {-1, 0, 0}, kHalfWidth}, {"bottom", {0, 1, 0}, -2},
      {"top", {0, -1, 0}, 12},          {"near", {0, 0, 1}, 9.7f},         {"far", {0, 0, -1}, 990},
  };
  auto planes = cam->CalculateFrustumPlanes();
  // The rows are matched to the planes by index alone, so the table must keep the planes' order
  // and have a row for each of them.
  for (size_t i = 0; i < planes.size(); i++) {
    ExpectNear(planes[i].normal, expected[i].normal, expected[i].name);
    EXPECT_NEAR(planes[i].distance, expected[i].distance, 1e-3f) << expected[i].name;
  }
}

TEST(Camera, PlaneRaycast) {
  TestEngine t;
  eng::Camera* cam = LoadCamera(t, {0, 7, -10});
  auto planes = cam->CalculateFrustumPlanes();
  const eng::Plane& bottom = planes[2];
  const eng::Plane& top = planes[3];
  struct Case {
    const char* name;
    const eng::Plane& plane;
    eng::Ray ray;
    bool hit;
    float enter;
  };
  // The rays start at y = 7 and the top plane is at y = 12. Straight up that is a distance of 5;
  // the slanted ray climbs 0.8 per unit, so 5 / 0.8 = 6.25. The bottom at y = 2 gives -5, which is
  // reported although it is a miss, and a parallel ray gives 0.
  const Case cases[] = {
      {"up from inside meets the top", top, {{0, 7, 0}, {0, 1, 0}}, true, 5},
      {"slanted up meets the top further on", top, {{0, 7, 0}, {0.6f, 0.8f, 0}}, true, 6.25f},
      {"the bottom lies behind a ray going up", bottom, {{0, 7, 0}, {0, 1, 0}}, false, -5},
      {"a sideways ray never meets the top", top, {{0, 7, 0}, {1, 0, 0}}, false, 0},
  };
  for (const Case& c : cases) {
    // No case expects 123, so a miss that left the output unwritten would fail the check below.
    float enter = 123;
    EXPECT_EQ(c.plane.Raycast(c.ray, enter), c.hit) << c.name;
    EXPECT_NEAR(enter, c.enter, 1e-4f) << c.name;
    // Both hits are on the top plane, hence the fixed height of 12.
    if (c.hit) {
      EXPECT_NEAR(c.ray.GetPoint(enter).y, 12, 1e-4f) << c.name;
    }
  }
}
