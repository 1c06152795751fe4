/*
 * Compares the button's state with the notice's on each late update and switches the notice only
 * when they disagree.
 */
#include "frontend/DisabledNotice.h"

#include "platform/core/Log.h"
#include "platform/render/Button.h"

void DisabledNotice::LateUpdate() {
  const eng::Button* button = gameObject()->GetComponent<eng::Button>();
  eng::GameObject* o = notice.Get();
  ENG_CHECK(button, "menu", gameObject()->name, "DisabledNotice is on no button");
  ENG_CHECK(o, "menu", gameObject()->name, "DisabledNotice has no notice to show");
  // Equal flags are the mismatch: the notice must be active exactly when the button is not
  // interactable.
  if (o->activeSelf() == button->interactable) o->SetActive(!button->interactable);
}
