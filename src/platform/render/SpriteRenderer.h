#pragma once
/// Draws a sprite centred on its object's world position, sized by drawSize() times the object's
/// world scale, turned by its world rotation and tinted (colour and opacity). A negative scale
/// mirrors it; sprites with a higher sorting order are drawn over those with a lower one, and of
/// equal orders the object made later is on top.
#include <memory>

#include "platform/core/Colored.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"

namespace eng {

class SpriteRenderer final : public Component, public Colored {
  ENG_COMPONENT(SpriteRenderer)
 public:
  std::shared_ptr<Sprite> sprite;
  /// Multiplies the sprite's colours and opacity.
  Color tint{1, 1, 1, 1};
  int sortingOrder = 0;
  /// Size in world units before the object's scale; zero means the sprite's natural world size.
  Vector2 size{};
  /// For something that leaves the view by one side and comes back by the other: while it sticks
  /// out past a side edge, the part beyond shows again at the other edge (drawn once more, one
  /// view's width over), so it is never cut in half.
  bool wrapAcrossView = false;

  Color color() const override { return tint; }
  void SetColor(Color c) override { tint = c; }
  /// The size drawn, before the object's scale.
  Vector2 drawSize() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace eng
