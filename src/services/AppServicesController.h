#pragma once
/// Starts the app-services kit once, before its first frame: "InitAppServices" is 0 while its
/// dependency check runs and after a failed one (logged with the status), 1 once it succeeded. The
/// check may answer on another thread: the answer is handed to the main thread first.
#include "platform/core/AppServices.h"
#include "platform/core/Behaviour.h"

class AppServicesController final : public eng::Behaviour {
  ENG_COMPONENT(AppServicesController)
 public:
  void Start() override { InitAppServices(); }
  void InitAppServices();
  /// The check's answer, on the main thread.
  void Checked(int status);
  const eng::AppHandle& app() const { return _app; }

 private:
  eng::AppHandle _app;
};
