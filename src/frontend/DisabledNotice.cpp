#include "frontend/DisabledNotice.h"

#include "platform/render/Button.h"

void DisabledNotice::LateUpdate() {
  const eng::Button* button = gameObject()->GetComponent<eng::Button>();
  eng::GameObject* o = notice.Get();
  if (!button || !o) return;
  if (o->activeSelf() == button->interactable) o->SetActive(!button->interactable);
}
