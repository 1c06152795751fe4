/*
 * Start fixes the limit and the speed once; Update moves by them and sets the direction inward
 * past either limit.
 */
#pragma once
/// Slides from side to side within the view.
#include "platform/core/Behaviour.h"

class MovedPlatform final : public eng::Behaviour {
  ENG_COMPONENT(MovedPlatform)
 public:
  void Start() override;
  void Update() override;
  float screenWidth() const { return _screenWidth; }
  float speed() const { return _speed; }
  eng::Vector3 direction() const { return _vector; }

 private:
  eng::Vector3 _vector{-1, 0, 0};
  // Turning point on either side of x 0.
  float _screenWidth = 0;
  float _speed = 0;
};
