/*
 * Turns anchors, fills and stacks into local positions and keeps them current at little cost per
 * frame. Anchored and Stack get their boxes from LayoutSize and ChildBox, which look up the tree
 * for a fill and down it for a stack without an element, and write the resulting centres through
 * SetLocalXY. Apply stores a hash of the boxes and sizes it used; LateUpdate passes it to
 * LookAgain, which hashes again only when the LayoutWatch reports a change. An element size read
 * without LayoutSize is not recorded, so a later change of it alone would go unnoticed.
 */
#include "platform/render/Layout.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Camera.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"

namespace eng {
namespace {

/// FNV-1a over what a layout depends on: a change of any of it lays out again.
struct Signature {
  uint64_t h = 14695981039346656037ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the bits, not the value: 0 and -0 count as different, which costs no more than one
  // extra Apply.
  void Add(float v) { Add(&v, sizeof v); }
  void Add(Vector2 v) { Add(v.x), Add(v.y); }
  void Add(const LayoutBox& b) { Add(b.x), Add(b.y), Add(b.w), Add(b.h); }
  // Hashes the address itself, not what it points to, so that Stack can tell two children of equal
  // size apart.
  void Add(const void* p) { Add(&p, sizeof p); }
};

// The watch recording what one engine's layout code reads now (null when none is).
struct RecordingWatch {
  LayoutWatch* watch = nullptr;
};
// A reference to the slot, so that Record can put a watch in it and End can put the previous one
// back.
LayoutWatch*& Recording(Context& context) { return context.Get<RecordingWatch>().watch; }

// Leaving out anchored children also keeps the recursion finite: a stretched child takes its size
// from the stack, so the stack must not ask the child for one.
bool InRun(const GameObject& child) { return child.activeSelf() && !child.GetComponent<Anchored>(); }

/// The per-frame check of a layout: while nothing it read has changed it costs a few loads; else
/// it takes the signature again and applies when that differs from the one applied.
template <class SignatureOf, class ApplyNow>
void LookAgain(Context& context, LayoutWatch& watch, uint64_t applied, SignatureOf signature, ApplyNow apply) {
  const Screen& screen = context.screen();
  if (watch.Unchanged(screen)) return;
  // Recording restarts before the hash is taken, so the watch is up to date even when the hash
  // turns out equal and nothing is placed.
  watch.Record(screen, Recording(context));
  uint64_t sig = signature();
  watch.End(Recording(context));
  if (sig == applied) return;
  apply();
  // Placing may have sized things (a fill): watch what holds now.
  watch.Record(screen, Recording(context));
  // Run only for the sizes it reads into the watch; the hash is dropped because Apply has already
  // stored its own.
  signature();
  watch.End(Recording(context));
}

void SetLocalXY(GameObject& o, Vector2 centre) {
  Vector3 p = o.transform()->localPosition();
  // Writes only on a real difference, so a layout that comes out the same does not touch the
  // transform. The z is kept.
  if (p.x != centre.x || p.y != centre.y) o.transform()->SetLocalPosition({centre.x, centre.y, p.z});
}

/// The box `object` sits in: its parent's, or the screen at the root.
LayoutBox ParentBox(const GameObject& object) {
  if (Transform* parent = object.transform()->parent()) return ChildBox(*parent->gameObject());
  const Screen& screen = object.scene()->engine().context().screen();
  return {0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

}  // namespace

Vector2 LayoutSize(const GameObject& object) {
  // A stretched object's size is worked out from its parent, not read from its element, so it is
  // right even before Apply has written the element's size. Nested fills climb until they meet a
  // fixed size, a canvas or the screen.
  if (const auto* a = object.GetComponent<Anchored>(); a && a->stretch) {
    LayoutBox box = ParentBox(object).Inset(a->margin);
    return {std::max(0.0f, box.w), std::max(0.0f, box.h)};
  }
  if (auto* e = object.GetComponent<UiElement>()) {
    if (LayoutWatch* watch = Recording(e->context())) watch->_sizes.emplace_back(Ref<UiElement>(e), e->size);
    return e->size;
  }
  if (const auto* s = object.GetComponent<Stack>()) return s->ContentSize();
  return {0, 0};
}

LayoutBox ChildBox(const GameObject& object) {
  // A canvas's children are placed in screen pixels, from its bottom-left corner.
  if (object.GetComponent<Canvas>() && !object.GetComponent<UiElement>()) {
    const Screen& screen = object.scene()->engine().context().screen();
    return {0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
  }
  Vector2 size = LayoutSize(object);
  // The origin is the object's centre: a 200 x 100 element gives its children the box from (-100,
  // -50) to (100, 50).
  return {-size.x / 2, -size.y / 2, size.x, size.y};
}

// ---- Anchored --------------------------------------------------------------------------------

void Anchored::Apply() {
  GameObject* go = gameObject();
  if (!go) return;
  LayoutBox parent = ParentBox(*go);
  eng::Signature sig;
  sig.Add(parent);
  if (stretch) {
    // Margins wider than the parent give a size of zero, while the centre still comes from the
    // unclamped box, halfway between the two inset edges.
    LayoutBox box = parent.Inset(margin);
    Vector2 size{std::max(0.0f, box.w), std::max(0.0f, box.h)};
    if (auto* e = go->GetComponent<UiElement>()) e->size = size;
    SetLocalXY(*go, box.At(Anchor::Center));
  } else {
    Vector2 size = LayoutSize(*go);
    sig.Add(size);
    Vector2 point = parent.At(anchor);
    // The position is that of the centre, hence the pivot's distance from 0.5. In a 400 x 300
    // parent, Top is (0, 150); with offset (0, -40), pivot Top and height 60, y is 150 - 40 - 30 =
    // 80, which puts the top edge at 110, 40 below the parent's.
    SetLocalXY(*go, {point.x + offset.x + (0.5f - pivot.x) * size.x, point.y + offset.y + (0.5f - pivot.y) * size.y});
  }
  _applied = sig.h;
}

// Must hash the same values in the same order as Apply, or each check that finds a change would
// place the object again. Anchor, pivot, offset and margin are not hashed: after setting them,
// call Apply, as AnchorTo and Fill do.
uint64_t Anchored::Signature() {
  GameObject* go = gameObject();
  eng::Signature sig;
  sig.Add(ParentBox(*go));
  if (!stretch) sig.Add(LayoutSize(*go));
  return sig.h;
}

void Anchored::LateUpdate() {
  LookAgain(context(), _watch, _applied, [this] { return Signature(); }, [this] { Apply(); });
}

void Anchored::Fields(FieldVisitor& v) {
  v("anchor", anchor);
  v("pivot", pivot);
  v("offset", offset);
  v("stretch", stretch);
  v("margin", margin);
}

// ---- Stack -----------------------------------------------------------------------------------

Vector2 Stack::ContentSize() const {
  float along = 0, across = 0;
  int n = 0;
  for (Transform* t : transform()->children()) {
    const GameObject& child = *t->gameObject();
    if (!InRun(child)) continue;
    Vector2 s = LayoutSize(child);
    along += axis == Axis::Vertical ? s.y : s.x;
    across = std::max(across, axis == Axis::Vertical ? s.x : s.y);
    n++;
  }
  // Gaps lie only between children: three of height 40 with spacing 30 make 120 + 60 = 180. An
  // empty stack is just its padding.
  if (n > 1) along += style.spacing * static_cast<float>(n - 1);
  const Insets& p = style.padding;
  if (axis == Axis::Vertical) return {across + p.left + p.right, along + p.top + p.bottom};
  return {along + p.left + p.right, across + p.top + p.bottom};
}

void Stack::Apply() {
  GameObject* go = gameObject();
  if (!go) return;
  LayoutBox box = ChildBox(*go).Inset(style.padding);
  const bool vertical = axis == Axis::Vertical;
  Vector2 content = ContentSize();
  const Insets& p = style.padding;
  // ContentSize includes the padding and the box is already inset by it, so it comes off here to
  // compare like with like.
  float run = vertical ? content.y - p.top - p.bottom : content.x - p.left - p.right;
  float room = vertical ? box.h : box.w;
  // The run starts at the top of a column (the left of a row) and goes down (right).
  float lead = style.justify == Align::Start ? 0 : style.justify == Align::Center ? (room - run) / 2 : room - run;
  float cursor = vertical ? box.y + box.h - lead : box.x + lead;
  for (Transform* t : transform()->children()) {
    GameObject& child = *t->gameObject();
    if (!InRun(child)) continue;
    Vector2 s = LayoutSize(child);
    Vector2 centre;
    // Y points up, so a column's cursor starts at the top edge and falls: from 150, a child 40
    // high is centred at 130, and with spacing 30 the next starts at 80.
    if (vertical) {
      centre.y = cursor - s.y / 2;
      cursor -= s.y + style.spacing;
      centre.x = style.align == Align::Start    ? box.x + s.x / 2
                 : style.align == Align::Center ? box.x + box.w / 2
                                                : box.x + box.w - s.x / 2;
    } else {
      centre.x = cursor + s.x / 2;
      cursor += s.x + style.spacing;
      centre.y = style.align == Align::Start    ? box.y + box.h - s.y / 2
                 : style.align == Align::Center ? box.y + box.h / 2
                                                : box.y + s.y / 2;
    }
    SetLocalXY(child, centre);
  }
  _applied = Signature();
}

uint64_t Stack::Signature() const {
  eng::Signature sig;
  sig.Add(ChildBox(*gameObject()));
  for (Transform* t : transform()->children()) {
    const GameObject& child = *t->gameObject();
    if (!InRun(child)) continue;
    // Identity and order count as well as size, so swapping two equal children lays out again.
    // Positions and style are not hashed: a child moved by hand stays there until something else
    // changes.
    sig.Add(&child);
    sig.Add(LayoutSize(child));
  }
  return sig.h;
}

void Stack::LateUpdate() {
  LookAgain(context(), _watch, _applied, [this] { return Signature(); }, [this] { Apply(); });
}

// ---- LayoutWatch ---------------------------------------------------------------------------

bool LayoutWatch::Unchanged(const Screen& screen) const {
  // Not valid until the first End, so a new watch always leads to a full check.
  if (!_valid || _structure != GameObject::structureEpoch() || _hierarchy != Transform::hierarchyEpoch() ||
      _screenW != screen.width() || _screenH != screen.height())
    return false;
  for (const auto& [element, size] : _sizes) {
    // A destroyed element counts as a change.
    const UiElement* e = element.Get();
    if (!e || e->size.x != size.x || e->size.y != size.y) return false;
  }
  return true;
}

void LayoutWatch::Record(const Screen& screen, LayoutWatch*& recording) {
  _sizes.clear();
  _structure = GameObject::structureEpoch();
  _hierarchy = Transform::hierarchyEpoch();
  _screenW = screen.width();
  _screenH = screen.height();
  // Remembers the watch it displaces, so recordings can nest; sizes read meanwhile go to the
  // innermost one only. Each Record needs its End, or the slot would keep pointing at this watch.
  _outer = recording;
  recording = this;
}

void LayoutWatch::End(LayoutWatch*& recording) {
  recording = _outer;
  _outer = nullptr;
  _valid = true;
}

void Stack::Fields(FieldVisitor& v) {
  v("axis", axis);
  v("spacing", style.spacing);
  v("padding", style.padding);
  v("align", style.align);
  v("justify", style.justify);
}

// ---- Helpers ---------------------------------------------------------------------------------

Anchored* AnchorTo(LayoutTarget target, Anchor point, Vector2 offset) { return AnchorTo(target, point, point, offset); }

Anchored* AnchorTo(LayoutTarget target, Anchor point, Anchor pivot, Vector2 offset) {
  GameObject* go = target.object;
  auto* a = go->GetComponent<Anchored>();
  // An existing Anchored is reused, so a second call moves the object instead of adding a rival
  // component.
  if (!a) a = go->AddComponent<Anchored>();
  a->anchor = point;
  a->pivot = pivot;
  a->offset = offset;
  // Undoes an earlier Fill, whose stretch would otherwise override the anchor.
  a->stretch = false;
  a->Apply();
  return a;
}

Anchored* Fill(LayoutTarget target, Insets margin) {
  GameObject* go = target.object;
  auto* a = go->GetComponent<Anchored>();
  if (!a) a = go->AddComponent<Anchored>();
  a->stretch = true;
  a->margin = margin;
  // Applied by hand because the fields are set only after the component was added.
  a->Apply();
  return a;
}

namespace {
Stack* MakeStack(GameObject* go, Axis axis, StackStyle style) {
  auto* s = go->GetComponent<Stack>();
  if (!s) s = go->AddComponent<Stack>();
  s->axis = axis;
  s->style = style;
  s->Apply();
  return s;
}
}  // namespace

Stack* VerticalStack(LayoutTarget container, StackStyle style) { return MakeStack(container.object, Axis::Vertical, style); }
Stack* HorizontalStack(LayoutTarget container, StackStyle style) {
  return MakeStack(container.object, Axis::Horizontal, style);
}

// Goes from the root down and does not look at active flags, so a hidden panel's own contents are
// placed too; stacks still skip their inactive children.
void ApplyLayout(GameObject& root) {
  for (auto& c : root.components()) {
    if (auto* a = dynamic_cast<Anchored*>(c.get())) a->Apply();
    if (auto* s = dynamic_cast<Stack*>(c.get())) s->Apply();
  }
  for (Transform* t : root.transform()->children()) ApplyLayout(*t->gameObject());
}

}  // namespace eng
