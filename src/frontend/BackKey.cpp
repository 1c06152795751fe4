#include "frontend/BackKey.h"

#include "frontend/BackButton.h"
#include "platform/core/Engine.h"
#include "platform/core/InputState.h"
#include "platform/ui/UiSystem.h"

void BackKey::Update() {
  if (!input().backPressed()) return;
  if (eng::Button* button = Target())
    button->Click();
  else
    engine().Quit();
}

eng::Button* BackKey::Target() {
  _found.clear();
  eng::CanvasesInDrawOrder(*scene(), _canvases);
  for (eng::Canvas* canvas : _canvases) Collect(*canvas->gameObject());
  // The last one drawn is on top.
  for (auto it = _found.rbegin(); it != _found.rend(); ++it)
    if (Pressable(**it)) return *it;
  return nullptr;
}

void BackKey::Collect(eng::GameObject& object) {
  if (!object.activeInHierarchy()) return;
  if (auto* mark = object.GetComponent<BackButton>(); mark && mark->enabled())
    if (auto* button = object.GetComponent<eng::Button>(); button && button->enabled() && button->interactable)
      _found.push_back(button);
  for (eng::Transform* child : object.transform()->children()) Collect(*child->gameObject());
}

bool BackKey::Pressable(eng::Button& button) {
  // Covered by a panel drawn over it (the end-of-run panel over the pause button), it is not the
  // player's to press.
  auto* look = button.gameObject()->GetComponent<eng::UiElement>();
  auto* ui = engine().system<eng::UiSystem>();
  if (!look || !ui) return true;
  const eng::UiRect r = look->rect();
  return ui->HitTest(*scene(), {r.x + r.w / 2, r.y + r.h / 2}).control == &button;
}
