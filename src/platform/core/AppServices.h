#pragma once
/// The outside app-services kit the game starts once: it checks (and where it can, repairs) what
/// it depends on, and then hands out its default app.
///
/// Threads: called on the main thread; the check's completion may come on any thread, so its
/// listener hands its work to the main thread before it touches the game.
#include <functional>
#include <string>

namespace eng {

/// The kit's default app: a name, once the dependencies are there.
struct AppHandle {
  std::string name;
  bool valid() const { return !name.empty(); }
};

class AppServices {
 public:
  virtual ~AppServices() = default;
  /// Checks its dependencies; `done` hears the status: 0 all available, anything else not.
  virtual void CheckAndFixDependencies(std::function<void(int status)> done) = 0;
  /// The default app (invalid before a successful check).
  virtual AppHandle DefaultApp() = 0;
};

}  // namespace eng
