/*
 * Runs the startup check on the calling thread and keeps its outcome in _ready, so DefaultApp
 * gives an empty handle until a check has ended with 0.
 */
#include "backends/local/LocalAppServices.h"

#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/core/OwnThread.h"
#include "platform/core/Resources.h"

namespace eng {

int LocalAppServices::Check() const {
  std::error_code ec;
  // With the error_code overload, a folder that cannot be examined gives false rather than an
  // exception.
  if (!std::filesystem::is_directory(_assets.Root(), ec)) return 1;
  for (const std::string& path : _required)
    if (!_assets.LoadText(path)) return 1;
  if (Resources::LabelFonts().empty()) return 2;
  return 0;
}

void LocalAppServices::CheckAndFixDependencies(std::function<void(int)> done) {
  const int status = Check();
  _ready = status == 0;
  if (done) CallOnOwnThread([&done, status] { done(status); });
}

AppHandle LocalAppServices::DefaultApp() { return _ready ? AppHandle{_appName} : AppHandle{}; }

}  // namespace eng
