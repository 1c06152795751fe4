#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Sprite.h"

namespace eng {

/// A horizontal slider: dragging it sets its value between minValue and maxValue; every change
/// calls its listeners (scene-data operations, then code listeners). It draws as a bar across its
/// rect, filled up to the handle, with a round handle as tall as the rect: plain capsules of
/// fillColor and handleColor, or pictures where it is given them.
class Slider final : public UiElement {
  ENG_COMPONENT(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value() const { return _value; }
  /// Sets the value (clamped); listeners are called when it changes.
  void SetValue(float v);
  /// Sets the value without calling the listeners.
  void SetValueWithoutNotify(float v);
  /// Called with the new value after every change.
  std::vector<PersistentCall> onValueChanged;
  std::vector<std::function<void(float)>> listeners;
  Color fillColor = Color::Hex(0x5ad1ff);
  Color handleColor = Color::Hex(0xffffff);
  /// Optional pictures: the bar (stretched over it), its filled part (drawn at the bar's size and
  /// cropped at the handle, not squashed, so its ends and highlights keep their shape) and the handle.
  std::shared_ptr<Sprite> trackSprite;
  std::shared_ptr<Sprite> fillSprite;
  std::shared_ptr<Sprite> handleSprite;

  /// The value a pointer at canvas x picks (the handle's travel spans the rect, clamped).
  float ValueAt(float canvasX) const;

  void Awake() override;
  void Draw(DrawContext& ctx) override;
  void Fields(FieldVisitor& v) override;

 private:
  float Clamp(float v) const;
  void Notify();
  float _value = 0;
};

}  // namespace eng
