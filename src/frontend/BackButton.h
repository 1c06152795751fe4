#pragma once
/// Marks a button as the one a back press (Escape, a phone's back key) presses while a person
/// could press it: shown, interactable and not covered. A run's pause button, a pause panel's
/// resume button, a panel's close button.
#include "platform/core/GameObject.h"

class BackButton final : public eng::Component {
  ENG_COMPONENT(BackButton)
};
