#pragma once
// The game's outside services on this machine: the stored settings in the data folder, the
// system's browser, and the local advertising service (its card drawn by the engine). It owns
// them; table() is what the engine runs on.
#include <memory>
#include <string>

#include "platform/BrowserUrlOpener.h"
#include "platform/LocalAdvertising.h"
#include "platform/Services.h"
#include "platform/Store.h"

namespace eng {
class Engine;
}

class LocalServices {
 public:
  /// Opens the stored settings in `dataDir` and sets up advertisements answered as `ads` says
  /// ("fill", "nofill" or "slow"); false when the settings live in memory only (store().FolderInUse()
  /// tells whether another process holds the folder).
  bool Open(const std::string& dataDir, const std::string& ads = "fill");
  /// Points at the services held here: keep this object alive while the engine runs.
  eng::Services table();
  /// Adds the services' own engine systems (the advertisement's card) to `engine`, which runs on
  /// table().
  void InstallSystems(eng::Engine& engine);
  eng::Store& store() { return _store; }

 private:
  eng::Store _store;
  eng::BrowserUrlOpener _opener;
  std::unique_ptr<eng::LocalAdvertising> _ads;
};
