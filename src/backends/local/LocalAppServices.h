#pragma once
/// The app-services kit of this machine: its dependency check verifies that the assets folder holds
/// the text resources named at construction and that a label font is installed, and answers from a
/// thread of its own. Statuses: 0 all there, 1 an asset is missing, 2 no label font is installed.
#include <string>
#include <vector>

#include "platform/core/AppServices.h"
#include "platform/core/Resources.h"

namespace eng {

class LocalAppServices final : public AppServices {
 public:
  /// `appName` names the default app; `requiredTexts` are text resources that must be there.
  LocalAppServices(std::string appName, std::vector<std::string> requiredTexts)
      : _appName(std::move(appName)), _required(std::move(requiredTexts)) {}
  void CheckAndFixDependencies(std::function<void(int status)> done) override;
  AppHandle DefaultApp() override;
  /// The check itself, answered here and now.
  int Check() const;

 private:
  std::string _appName;
  std::vector<std::string> _required;
  // The assets folder the process was given, read by the check (made before any engine).
  mutable Resources _assets;
  bool _ready = false;
};

}  // namespace eng
