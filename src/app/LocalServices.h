#pragma once
// The game's outside services on this machine: the stored settings in the data folder, the
// system's browser, the local advertising service (its card drawn by the engine), the local game
// service (its reports in the data folder, its achievements screen drawn by the engine), or the
// online service in front of it when a server is given (ConnectTo), the
// app-services kit that checks the assets and fonts, and the desktop's share sheet (the clipboard
// and a notice). It owns them; table() is what the engine runs on.
#include <functional>
#include <memory>
#include <string>

#include "backends/local/LocalAdvertising.h"
#include "backends/local/LocalAppServices.h"
#include "backends/local/LocalGameService.h"
#include "backends/local/LocalShareSheet.h"
#include "frontend/CVSParser.h"
#include "platform/input/BrowserUrlOpener.h"
#if !defined(__EMSCRIPTEN__)
#include "backends/online/OnlineGameService.h"
#endif
#include "platform/core/Services.h"
#include "platform/store/Store.h"

namespace eng {
class Engine;
}

class LocalServices {
 public:
  /// The file of the game service's reports, in the data folder.
  static constexpr const char* kReportFile = "game-service.jsonl";
  /// The longest a write waits for the file while the game runs: a kill loses no more.
  static constexpr double kSaveSeconds = 1.0;

  /// Opens the stored settings in `dataDir` and sets up advertisements answered as `ads` says
  /// ("fill", "nofill" or "slow") and sign-ins as `gameService` says ("ok", "fail" or "slow");
  /// shared pictures go to `cacheDir`. False when the folder cannot be used.
  bool Open(const std::string& dataDir, const std::string& cacheDir, const std::string& ads = "fill",
            const std::string& gameService = "ok", eng::StoreOptions storeOptions = {});
  /// The same services for a record played back: the settings in memory (the record brings its
  /// own), the game service's reports kept nowhere, no cache folder. Nothing on disk is touched,
  /// so a playback that is killed leaves nothing behind.
  void OpenForPlayback(const std::string& ads = "fill", const std::string& gameService = "ok");
  /// Signs in to the online service at `server` (checked with OnlineGameService::CheckServerUrl)
  /// in place of the local game service, which answers while the server does not. Its account
  /// and its queue of reports are kept in `dataDir`. After Open.
  void ConnectTo(const std::string& server, const std::string& dataDir);
  /// The files of the online service's account and queue, in the data folder.
  static constexpr const char* kAccountFile = "online-account.json";
  static constexpr const char* kQueueFile = "online-queue.json";
  /// The slot of the save on the server, and the folder of finished runs waiting for it.
  static constexpr const char* kSaveFile = "online-save.json";
  static constexpr const char* kRunFolder = "online-runs";
  /// Where the record of a finished run goes to wait for the server (a new path each call); empty
  /// when no server is given.
  std::function<std::string()> RunQueuePaths(const std::string& dataDir) const;
  /// Points at the services held here: keep this object alive while the engine runs.
  eng::Services table();
  /// Adds the services' own engine systems (the advertisement's card, the game service's screen,
  /// the share notice) to `engine`, which runs on table().
  void InstallSystems(eng::Engine& engine);
  eng::Store& store() { return _store; }

 private:
  void Build(const std::string& reportFile, const std::string& cacheDir, const std::string& ads,
             const std::string& gameService);
  eng::GameServiceTexts ServiceTexts();

  eng::Store _store;
  // The texts of the cards and screens drawn here: a table of their own, as they are built before
  // any engine and outlive it.
  CVSParser _texts;
  eng::BrowserUrlOpener _opener;
  std::unique_ptr<eng::LocalAdvertising> _ads;
  std::unique_ptr<eng::LocalGameService> _games;
#if !defined(__EMSCRIPTEN__)
  std::unique_ptr<eng::OnlineGameService> _online;
#endif
  std::unique_ptr<eng::LocalAppServices> _app;
  std::unique_ptr<eng::LocalShareSheet> _share;
  std::string _cacheDir;
};
