#pragma once
/// The orthographic main camera: world-to-viewport and world-to-screen conversion and its view
/// planes. Screen coordinates are the canvas's logical pixels (540 x 960 by default), origin at
/// the bottom left, y up; viewport coordinates run from 0 to 1 across the view.
#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace eng {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A plane n·p + distance = 0, its normal pointing into the view volume.
struct Plane {
  Vector3 normal;
  float distance = 0;
  /// Where `ray` meets the plane: true with `enter` > 0 when it does so in front of its origin.
  bool Raycast(const Ray& ray, float& enter) const;
};

class Camera final : public Component {
  ENG_COMPONENT(Camera)
 public:
  /// Half the view's height in world units.
  float orthographicSize = 5;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0, 0, 0, 1};
  /// The bars beside or above the view when the window's shape is not the view's; with no
  /// opacity (the default) they take the background colour.
  Color letterboxColor{0, 0, 0, 0};

  /// The scene's main camera: its first enabled camera, in scene order, on an active object (null
  /// for none, or for no scene). The renderer draws through the same one the game asks for. The
  /// answer is kept until a camera is enabled or disabled somewhere.
  static Camera* main(const Scene* scene);

  int pixelWidth() const { return screen().width(); }
  int pixelHeight() const { return screen().height(); }
  float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

  /// Where a world point falls in the view (0 to 1 across it); z is its depth from the camera.
  /// The camera's own rotation and scale are ignored: it only ever moves.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// Where a world point falls on the screen, in logical pixels from the bottom left.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The world point under a screen point; z is the depth from the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  /// The six planes of the view volume: left, right, bottom, top, near, far.
  std::array<Plane, 6> CalculateFrustumPlanes() const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
