/*
 * Works through a list of button names as an engine system. At each frame's end it finds the
 * current name's object, checks that it can be pressed, and after enough ready frames in a row
 * queues a click at its middle and moves to the next name.
 */
#include "play/Presses.h"

#include <cmath>
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameEvents.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace play {
namespace {

class Presses final : public eng::EngineSystem {
 public:
  explicit Presses(std::vector<std::string> buttons) : _buttons(std::move(buttons)) {}

  void EndFrame() override {
    eng::Scene* scene = engine()->activeScene();
    auto* ui = engine()->system<eng::UiSystem>();
    if (_next >= _buttons.size() || !scene || !ui) return;
    eng::GameObject* o = FindActive(*scene, _buttons[_next]);
    auto* button = o ? o->GetComponent<eng::Button>() : nullptr;
    auto* look = o ? o->GetComponent<eng::UiElement>() : nullptr;
    if (!button || !look || !button->interactable) {
      _ready = 0;
      return;
    }
    const eng::UiRect r = look->rect();
    const eng::Vector2 middle{r.x + r.w / 2, r.y + r.h / 2};
    // A width more than half a unit off the set size means it is not at full scale; the hit test
    // catches anything lying over the middle.
    if (std::abs(r.w - look->size.x) > 0.5f || ui->HitTest(*scene, middle).control != button) {
      _ready = 0;
      return;
    }
    // What the last press opened has come to rest by now.
    constexpr int kSettleFrames = 45;
    // The failed checks above zero the count, so the click goes out on the 45th ready frame in a
    // row.
    if (++_ready < kSettleFrames) return;
    _ready = 0;
    _next++;
    // Pressed and let go in the middle, arriving with the next frame.
    engine()->context().frameEvents().PushClick(middle.x, middle.y);
  }

 private:
  // Inactive objects of the same name are passed over; the first active one wins.
  static eng::GameObject* FindActive(eng::Scene& scene, const std::string& name) {
    for (auto& o : scene.objects())
      if (o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
  }
  std::vector<std::string> _buttons;
  size_t _next = 0;
  int _ready = 0;
};

}  // namespace

void InstallPresses(eng::Engine& engine, std::vector<std::string> buttons) {
  if (!buttons.empty()) engine.AddSystem(std::make_unique<Presses>(std::move(buttons)));
}

}  // namespace play
