/*
 * Counts down once per update and clicks the named button when the count reaches 0.
 */
#include "frontend/PressLater.h"

#include "platform/core/Scene.h"
#include "platform/render/Button.h"

void PressLater::Update() {
  // Counts below zero also return here, so the press happens once.
  if (--frames != 0) return;
  if (eng::GameObject* o = scene()->Find(button))
    if (auto* b = o->GetComponent<eng::Button>()) b->Click();
}
