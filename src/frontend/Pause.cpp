#include "frontend/Pause.h"

#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void Pause::Fields(eng::FieldVisitor& v) { v(*this, pauseBackgroundField, startPauseOp); }

void Pause::OnEnable() {
  if (_focusListener == 0) _focusListener = eng::Application::Of(context()).OnFocusChanged([this](bool f) { FocusChanged(f); });
}

void Pause::OnDisable() {
  // Removed while the behaviour is off (and so before it is destroyed): the listener holds `this`.
  eng::Application::Of(context()).RemoveFocusListener(_focusListener);
  _focusListener = 0;
}

void Pause::StartPause() {
  const float t = time().timeScale();
  if (eng::GameObject* panel = _pauseBackground.Get()) panel->SetActive(t != 0);
  time().SetTimeScale(t == 0 ? 1.0f : 0.0f);
  // A paused game may be left for good: what the run wrote goes to the file with this frame.
  if (t != 0 && services().store) services().store->SaveNow();
}

bool Pause::isPaused() const {
  const eng::GameObject* panel = _pauseBackground.Get();
  return panel && panel->activeSelf();
}

void Pause::FocusChanged(bool focused) {
  // A stopped clock is paused already, or shows the end of the run: leave it as it is.
  if (!focused && time().timeScale() != 0) StartPause();
}
