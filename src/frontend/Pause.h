#pragma once
/// The action of a run's pause button: stops and restarts the game clock and shows or hides the
/// pause panel. A run also pauses by itself when the game loses focus (the window goes to the
/// background, a phone puts the game away), unless its clock is stopped already (paused, the
/// end-of-run panel); it never resumes by itself when the focus comes back.
#include "platform/core/Behaviour.h"
#include "platform/input/Device.h"

class Pause final : public eng::Behaviour {
  ENG_COMPONENT(Pause)
 public:
  /// Pauses a running game (time scale 0, panel shown); otherwise sets the time scale to 1 and
  /// hides the panel, whatever had stopped the clock.
  void StartPause();
  static constexpr eng::Operation<&Pause::StartPause> startPauseOp{"StartPause"};
  /// The pause panel is shown.
  bool isPaused() const;

  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FocusChanged(bool focused);

  eng::Ref<eng::GameObject> _pauseBackground;
  eng::Application::FocusListenerId _focusListener = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field pauseBackgroundField{"_pauseBackground", &Pause::_pauseBackground};
};
