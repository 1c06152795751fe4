#pragma once
/// Cycles a sprite's colour through red, magenta, green, yellow and blue, each fade going part of
/// the way toward its colour.
#include <array>

#include "platform/core/Behaviour.h"
#include "platform/render/SpriteRenderer.h"

class ChangePlatformColor final : public eng::Behaviour {
  ENG_COMPONENT(ChangePlatformColor)
 public:
  void Start() override;
  void LateUpdate() override;
  int stage() const { return _stage; }

 private:
  eng::Color _spriteColor;
  eng::Color _currentColor;
  std::array<eng::Color, 5> _colors{eng::Color{1, 0, 0, 1}, eng::Color{1, 0, 1, 1}, eng::Color{0, 1, 0, 1},
                                    eng::Color{1, 235 / 255.0f, 4 / 255.0f, 1}, eng::Color{0, 0, 1, 1}};
  eng::Ref<eng::SpriteRenderer> _sprite;
  int _stage = 0;
  float _changeTime = 0;
  float _currentTime = 0;
  float _changeTimeFactor = 0;
};
