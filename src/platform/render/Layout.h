#pragma once
/// Layout of UI panels by their structure: an object is anchored to a point of its parent's box, or
/// a container stacks its children one after another. Positions come out in the parent's local
/// canvas pixels (elements are centred on their position, y up; see Canvas.h).
///
///   eng::AnchorTo(title, eng::Anchor::Top, {0, -40});        // top edge 40 px under the parent's
///   eng::AnchorTo(score, eng::Anchor::TopLeft, eng::Anchor::Left, {15, -44});
///   eng::Fill(shade);                                         // the parent's whole box
///   eng::VerticalStack(card, {.spacing = 30, .padding = {.top = 35}});
///
/// The box of an object is its own rectangle: a canvas's is the screen, a UI element's is its size,
/// a container without an element (a group) is as big as its stack's content, and one that fills
/// its parent is as big as that. Sizes are taken unscaled: a scale (a pulse, a pop-in) shows around
/// the placed centre and moves nothing. Layout applies when its object is enabled (scene built,
/// panel shown) and again whenever a size, an active flag or the screen changes; it owns the local
/// position of what it places.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Canvas.h"

namespace eng {

/// A point of a box, as fractions of its width and height from the bottom-left corner.
struct Anchor {
  float x = 0.5f;
  float y = 0.5f;
  bool operator==(const Anchor&) const = default;

  static const Anchor TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight;
};
inline constexpr Anchor Anchor::TopLeft{0, 1};
inline constexpr Anchor Anchor::Top{0.5f, 1};
inline constexpr Anchor Anchor::TopRight{1, 1};
inline constexpr Anchor Anchor::Left{0, 0.5f};
inline constexpr Anchor Anchor::Center{0.5f, 0.5f};
inline constexpr Anchor Anchor::Right{1, 0.5f};
inline constexpr Anchor Anchor::BottomLeft{0, 0};
inline constexpr Anchor Anchor::Bottom{0.5f, 0};
inline constexpr Anchor Anchor::BottomRight{1, 0};

/// Space kept inside a box's edges, in pixels.
struct Insets {
  float left = 0, right = 0, top = 0, bottom = 0;
  static constexpr Insets All(float v) { return {v, v, v, v}; }
  bool operator==(const Insets&) const = default;
};

/// What a layout read when it last checked itself: the screen, the shape of the tree, and the size of
/// every element it looked at. While none of it changes, the per-frame check is a few loads instead
/// of walking the boxes again.
class LayoutWatch {
 public:
  /// True when nothing recorded has changed since Record ended (`screen` among it).
  bool Unchanged(const Screen& screen) const;
  /// Sizes read by layout code between Record and End are remembered; `recording` is the engine's
  /// watch recording now, which this one stands in for until End.
  void Record(const Screen& screen, LayoutWatch*& recording);
  void End(LayoutWatch*& recording);

 private:
  friend Vector2 LayoutSize(const GameObject& object);
  std::vector<std::pair<Ref<UiElement>, Vector2>> _sizes;
  uint32_t _structure = 0;
  uint32_t _hierarchy = 0;
  int _screenW = -1, _screenH = -1;
  LayoutWatch* _outer = nullptr;
  bool _valid = false;
};

/// A box in the local pixels of an object's parent: bottom-left corner and size.
struct LayoutBox {
  float x = 0, y = 0, w = 0, h = 0;
  Vector2 At(Anchor a) const { return {x + a.x * w, y + a.y * h}; }
  LayoutBox Inset(const Insets& in) const { return {x + in.left, y + in.bottom, w - in.left - in.right, h - in.top - in.bottom}; }
};

/// Places its object in its parent's box: the object's `pivot` point goes on the parent's `anchor`
/// point, moved by `offset` pixels. With `stretch` the object takes the parent's whole box less
/// `margin` instead (and a UI element on it takes that size).
class Anchored final : public Behaviour {
  ENG_COMPONENT(Anchored)
 public:
  Anchor anchor = Anchor::Center;
  Anchor pivot = Anchor::Center;
  Vector2 offset{};
  bool stretch = false;
  Insets margin{};

  /// Places the object now.
  void Apply();
  void OnEnable() override { Apply(); }
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 private:
  uint64_t Signature();
  uint64_t _applied = 0;
  LayoutWatch _watch;
};

enum class Axis { Vertical, Horizontal };
/// Where things sit along a line: Start is the left on a row and the top in a column (reading order).
enum class Align { Start, Center, End };

/// How a stack lines up its children.
struct StackStyle {
  /// Pixels between one child and the next.
  float spacing = 0;
  /// Kept clear inside the container's box.
  Insets padding{};
  /// Across the stack: left / centre / right in a column, top / middle / bottom in a row.
  Align align = Align::Center;
  /// The run of children along the stack: from the top (the left in a row), centred, or to the end.
  Align justify = Align::Start;
};

/// Lines up the active children of its object one after another (a column from the top, or a row
/// from the left), each at its own size. Children that anchor themselves are left out of the run
/// (a close button in a card's corner). Inactive children take no room.
class Stack final : public Behaviour {
  ENG_COMPONENT(Stack)
 public:
  Axis axis = Axis::Vertical;
  StackStyle style{};

  /// The size of the children in a run, spacing and padding included.
  Vector2 ContentSize() const;
  /// Places the children now.
  void Apply();
  void OnEnable() override { Apply(); }
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 private:
  uint64_t Signature() const;
  uint64_t _applied = 0;
  LayoutWatch _watch;
};

/// The size an object takes in a layout (see the header comment).
Vector2 LayoutSize(const GameObject& object);
/// The box an object gives its children, in its own local pixels.
LayoutBox ChildBox(const GameObject& object);

/// The object a layout helper works on: a GameObject or any component on it.
struct LayoutTarget {
  GameObject* object;
  LayoutTarget(GameObject* o) : object(o) {}
  LayoutTarget(Component* c) : object(c->gameObject()) {}
};

/// Anchors `target` at `point` of its parent's box, moved by `offset`, with its own point of the
/// same name there: Anchor::Top with {0, -40} puts its top edge 40 px under the parent's top edge.
Anchored* AnchorTo(LayoutTarget target, Anchor point, Vector2 offset = {});
/// The same with the object's `pivot` on the parent's `point`.
Anchored* AnchorTo(LayoutTarget target, Anchor point, Anchor pivot, Vector2 offset);
/// Makes `target` fill its parent's box, less `margin`.
Anchored* Fill(LayoutTarget target, Insets margin = {});
/// Stacks the children of `container` top to bottom.
Stack* VerticalStack(LayoutTarget container, StackStyle style = {});
/// Stacks the children of `container` left to right.
Stack* HorizontalStack(LayoutTarget container, StackStyle style = {});
/// Applies the layout of `root` and everything under it now (content that reads positions before
/// the objects are enabled).
void ApplyLayout(GameObject& root);

}  // namespace eng
