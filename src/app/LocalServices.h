#pragma once
// The game's outside services on this machine: the stored settings in the data folder and the
// system's browser. It owns them; table() is what the engine runs on.
#include <string>

#include "platform/BrowserUrlOpener.h"
#include "platform/Services.h"
#include "platform/Store.h"

class LocalServices {
 public:
  /// Opens the stored settings in `dataDir`; false when the folder cannot be used.
  bool Open(const std::string& dataDir);
  /// Points at the services held here: keep this object alive while the engine runs.
  eng::Services table();
  eng::Store& store() { return _store; }

 private:
  eng::Store _store;
  eng::BrowserUrlOpener _opener;
};
