/*
 * Fades a sprite from a remembered colour toward the current stage's, at a pace Start draws at
 * random once for all stages.
 */
#include "core/ChangePlatformColor.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

void ChangePlatformColor::Start() {
  _sprite = gameObject()->GetComponent<eng::SpriteRenderer>();
  _spriteColor = _sprite ? _sprite->color() : eng::Color{};
  _currentColor = _spriteColor;
  _changeTime = eng::U(random(), 1.5f, 5.0f);
  _changeTimeFactor = eng::U(random(), 0.3f, 1.0f);
}

void ChangePlatformColor::LateUpdate() {
  eng::SpriteRenderer* sprite = _sprite.Get();
  ENG_CHECK(sprite, "run", gameObject()->name, "ChangePlatformColor has no sprite renderer to colour");
  _currentTime += time().deltaTime();
  if (_changeTime <= _currentTime) {
    _stage = (_stage + 1) % static_cast<int>(_colors.size());
    _currentTime = 0;
    // The last fade stopped short of its target, so the next begins from the colour on show and
    // nothing jumps.
    _currentColor = sprite->color();
  }
  // With a change time of 2 and a factor of 0.5, t is 0.25 after one second.
  float t = std::clamp(_changeTimeFactor * _currentTime / _changeTime, 0.0f, 1.0f);
  const eng::Color& to = _colors[_stage];
  sprite->SetColor({_currentColor.r + (to.r - _currentColor.r) * t, _currentColor.g + (to.g - _currentColor.g) * t,
                    _currentColor.b + (to.b - _currentColor.b) * t, _currentColor.a + (to.a - _currentColor.a) * t});
}
