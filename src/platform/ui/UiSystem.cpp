#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Overlay.h"
#include "platform/render/Button.h"
#include "platform/render/Slider.h"

namespace eng {
namespace {

Vector2 LogicalSize(const Screen& screen) {
  return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

Vector2 LogicalToCanvas(const Screen& screen, Vector2 logical) {
  return {logical.x, static_cast<float>(screen.height()) - logical.y};
}

// A renderer with a logical size rescales the pointer events before they are polled: a mouse
// position comes in logical pixels, a touch as 0..1 over the logical surface, bars excluded.
bool PointersAreLogical(SDL_Window* window) {
  SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
  if (!renderer) return false;
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(renderer, &w, &h);
  return w > 0;
}

// Window coordinates (y down) to the logical surface (y down).
Vector2 WindowToLogical(const Screen& screen, float x, float y, SDL_Window* window) {
  if (!window || PointersAreLogical(window)) return {x, y};
  if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
    float lx = x, ly = y;
    SDL_RenderWindowToLogical(renderer, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), &lx, &ly);
    return {lx, ly};
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return LetterboxToLogical({x, y}, {static_cast<float>(w), static_cast<float>(h)}, LogicalSize(screen));
}

// The nearest enabled Button or Slider on the element's object or above it.
Component* ControlOf(const UiElement& element) {
  for (Transform* t = element.transform(); t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (auto* b = go->GetComponent<Button>(); b && b->enabled()) return b;
    if (auto* s = go->GetComponent<Slider>(); s && s->enabled()) return s;
  }
  return nullptr;
}

// Raycast targets of an active subtree, in draw order (parents first, siblings in order).
void CollectTargets(const GameObject& go, std::vector<UiElement*>& out) {
  if (!go.activeInHierarchy()) return;
  for (const auto& c : go.components())
    if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->enabled() && e->raycastTarget) out.push_back(e);
  for (const Transform* child : go.transform()->children()) CollectTargets(*child->gameObject(), out);
}

}  // namespace

Vector2 LetterboxToLogical(Vector2 point, Vector2 window, Vector2 logical) {
  if (window.x <= 0 || window.y <= 0 || logical.x <= 0 || logical.y <= 0) return point;
  const float scale = std::min(window.x / logical.x, window.y / logical.y);
  const Vector2 offset{(window.x - logical.x * scale) / 2, (window.y - logical.y * scale) / 2};
  return {(point.x - offset.x) / scale, (point.y - offset.y) / scale};
}

Vector2 WindowToCanvas(const Screen& screen, float x, float y) {
  return LogicalToCanvas(screen, WindowToLogical(screen, x, y, SDL_GetMouseFocus()));
}

Vector2 WindowToCanvas(const Screen& screen, float x, float y, uint32_t windowID) {
  // SDL_GetWindowFromID answers null for 0 and before video is up (headless runs).
  return LogicalToCanvas(screen, WindowToLogical(screen, x, y, windowID ? SDL_GetWindowFromID(windowID) : nullptr));
}

Vector2 TouchToCanvas(const Screen& screen, float nx, float ny, uint32_t windowID) {
  SDL_Window* window = windowID ? SDL_GetWindowFromID(windowID) : nullptr;
  if (!window || PointersAreLogical(window)) {
    const Vector2 size = LogicalSize(screen);
    return LogicalToCanvas(screen, {nx * size.x, ny * size.y});
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return LogicalToCanvas(screen, WindowToLogical(screen, nx * static_cast<float>(w), ny * static_cast<float>(h), window));
}

UiSystem::Hit UiSystem::HitTest(Scene& scene, Vector2 p) {
  CanvasesInDrawOrder(scene, _canvases);
  _targets.clear();
  for (Canvas* canvas : _canvases) CollectTargets(*canvas->gameObject(), _targets);
  // Later in the draw order is on top.
  for (auto it = _targets.rbegin(); it != _targets.rend(); ++it)
    if ((*it)->rect().Contains(p)) return {*it, ControlOf(**it)};
  return {};
}

bool UiSystem::PointerDown(Scene& scene, Vector2 p) {
  const Hit hit = HitTest(scene, p);
  if (!hit.element) return false;  // a press past the UI leaves a press held by another finger alone
  _pressed = hit.control;
  _pressedElement = hit.element;
  if (auto* slider = dynamic_cast<Slider*>(hit.control)) slider->SetValue(slider->ValueAt(p.x));
  return true;
}

void UiSystem::PointerMove(Scene&, Vector2 p) {
  if (auto* slider = dynamic_cast<Slider*>(_pressed.Get()); slider && slider->isActiveAndEnabled())
    slider->SetValue(slider->ValueAt(p.x));
}

bool UiSystem::PointerUp(Scene&, Vector2 p) {
  Component* pressed = _pressed.Get();
  const bool hadControl = pressed != nullptr;
  if (auto* button = dynamic_cast<Button*>(pressed)) {
    // The release must still be on the button: sliding off cancels the click.
    const UiElement* look = button->gameObject()->GetComponent<UiElement>();
    if (!look) look = _pressedElement.Get();
    if (look && look->rect().Contains(p)) button->Click();
  }
  _pressed = nullptr;
  _pressedElement = nullptr;
  return hadControl;
}

void UiSystem::SceneLoaded(Scene&) {
  _pressed = nullptr;
  _pressedElement = nullptr;
  _captured = false;
}

bool UiSystem::RouteToOverlay() {
  if (!engine()) return false;
  Overlay* top = nullptr;
  for (Overlay* o : engine()->overlays())
    if (o->shown()) top = o;
  if (!top) return false;
  // Whatever the scene's UI held when the overlay came up is let go without a click.
  _pressed = nullptr;
  _pressedElement = nullptr;
  _captured = false;
  const auto& events = engine()->context().frameEvents().Current();
  using Kind = InputEvent::Kind;
  for (size_t i = 0; i < events.size(); i++) {
    if (engine()->context().frameEvents().Consumed(i)) continue;
    const InputEvent& e = events[i];
    switch (e.kind) {
      case Kind::MouseDown:
      case Kind::MouseUp:
        engine()->context().frameEvents().Consume(i);
        if (e.fromTouch || e.button != MouseButton::Left) break;
        if (e.kind == Kind::MouseDown)
          top->OverlayPointerDown(WindowToCanvas(engine()->context().screen(), e.x, e.y, e.windowId));
        else
          top->OverlayPointerUp(WindowToCanvas(engine()->context().screen(), e.x, e.y, e.windowId));
        break;
      case Kind::FingerDown:
        engine()->context().frameEvents().Consume(i);
        top->OverlayPointerDown(TouchToCanvas(engine()->context().screen(), e.x, e.y, e.windowId));
        break;
      case Kind::FingerUp:
        engine()->context().frameEvents().Consume(i);
        top->OverlayPointerUp(TouchToCanvas(engine()->context().screen(), e.x, e.y, e.windowId));
        break;
      case Kind::MouseMove:
      case Kind::FingerMove:
        engine()->context().frameEvents().Consume(i);  // no steering by the mouse under the card either
        break;
      default:
        break;
    }
  }
  return true;
}

void UiSystem::BeginFrame() {
  // A shown overlay is over everything: every pointer event is its own.
  if (RouteToOverlay()) return;
  Scene* scene = engine() ? engine()->activeScene() : nullptr;
  if (!scene) return;
  const auto& events = engine()->context().frameEvents().Current();
  using Kind = InputEvent::Kind;
  for (size_t i = 0; i < events.size(); i++) {
    if (engine()->context().frameEvents().Consumed(i)) continue;
    const InputEvent& e = events[i];
    bool down = false, up = false, move = false, mouse = false;
    int64_t finger = 0;
    Vector2 p;
    switch (e.kind) {
      case Kind::MouseDown:
      case Kind::MouseUp:
        // Touches also arrive as synthetic mouse events; the finger events are the real ones.
        if (e.fromTouch || e.button != MouseButton::Left) continue;
        down = e.kind == Kind::MouseDown;
        up = !down;
        mouse = true;
        p = WindowToCanvas(engine()->context().screen(), e.x, e.y, e.windowId);
        break;
      case Kind::MouseMove:
        if (e.fromTouch) continue;
        move = mouse = true;
        p = WindowToCanvas(engine()->context().screen(), e.x, e.y, e.windowId);
        break;
      case Kind::FingerDown:
      case Kind::FingerUp:
      case Kind::FingerMove:
        down = e.kind == Kind::FingerDown;
        up = e.kind == Kind::FingerUp;
        move = e.kind == Kind::FingerMove;
        finger = e.finger;
        p = TouchToCanvas(engine()->context().screen(), e.x, e.y, e.windowId);
        break;
      default:
        continue;
    }
    const bool isCaptured = _captured && _capturedMouse == mouse && (mouse || _capturedFinger == finger);
    if (down) {
      // The latest press on the UI wins: a lost release never leaves a control stuck.
      if (PointerDown(*scene, p)) {
        engine()->context().frameEvents().Consume(i);
        _captured = true;
        _capturedMouse = mouse;
        _capturedFinger = finger;
      } else if (isCaptured) {
        // A new press of the held pointer: its release was lost (focus change); drop the old press.
        _pressed = nullptr;
        _pressedElement = nullptr;
        _captured = false;
      }
    } else if (up && isCaptured) {
      PointerUp(*scene, p);
      engine()->context().frameEvents().Consume(i);
      _captured = false;
    } else if (move && isCaptured && dynamic_cast<Slider*>(_pressed.Get())) {
      // Only a slider's drag is the UI's; other motion still steers.
      PointerMove(*scene, p);
      engine()->context().frameEvents().Consume(i);
    }
  }
}

}  // namespace eng
