#pragma once
/// The game service of the online server (docs/protocol.md): the player signs in with the account
/// kept in the data folder (a new player is made at the first sign-in, and again when the server
/// refuses the token, which the log says once), achievements are reported to the server, and its
/// achievements screen lists what the server holds.
///
/// Nothing waits on the network: requests go out from the HTTP client's thread and every answer
/// is handed to the main thread through the engine's queue (Attach), where the service's state
/// changes. Reports are written to a queue file in the data folder before they are sent and taken
/// out only when the server has them, so none is lost to a kill, a restart or a server that does
/// not answer; they are sent again after a growing wait, and the server takes each once.
///
/// With no server answering, a sign-in is answered by `fallback` (the local service) so the game
/// plays on as it does offline; reports then go to it as well as to the queue, and the service
/// keeps trying the server in the background.
///
/// Signed in, the progress part of the stored settings (every key the game's rules do not keep to
/// the device) is saved on the server at the sign-in and whenever the game asks the store to keep
/// its writes at once (a new best, a purchase, a pause, a scene load, focus loss, exit), never on
/// every frame; what the server answers is merged into the settings by the same per-key rules, so
/// a best never falls and a purchase is never lost. A save the server cannot take waits in its
/// slot (SaveSlot) and goes with the next try. The records of finished runs wait in a folder of
/// the data folder (RunQueue) and are sent one by one, each taken out once the server has it.
///
///   OnlineGameService online({.server = url, .accountFile = ..., .queueFile = ..., .fallback = &local});
///   online.Attach(engine.mainThread());
///   engine.AddSystem(online.MakeScreen());
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/local/AchievementsScreen.h"
#include "platform/core/GameService.h"
#include "platform/store/StoreRules.h"

namespace eng {

class Engine;
class EngineSystem;
class MainThreadQueue;
class Store;

struct OnlineGameServiceOptions {
  /// The server's base address ("https://host" or "http://127.0.0.1:PORT").
  std::string server;
  /// The player's account (mode 0600) and the reports not sent yet, in the data folder.
  std::string accountFile;
  std::string queueFile;
  /// The game's achievement ids are this prefix and the server's name of the achievement.
  std::string idPrefix;
  /// The longest one request may take.
  double timeoutSeconds = 10;
  /// The wait before the first new try after a failure, doubled at each failure up to the most.
  double firstRetrySeconds = 2;
  double maxRetrySeconds = 300;
  /// Answers sign-ins and takes reports while the server does not answer (not owned; may be null).
  GameService* fallback = nullptr;
  /// The look and words of the achievements screen (as the local service's).
  AchievementsLook look;
  /// The stored settings whose progress is saved on the server (not owned; null: no saves), the
  /// game's rule for each key (its part in a save and how two copies merge), and the save's slot
  /// in the data folder.
  Store* store = nullptr;
  KeyRules rules = nullptr;
  std::string saveFile;
  /// The folder of finished runs' records waiting for the server (empty: no runs are sent), and how
  /// often it is looked at for new ones while nothing is being sent.
  std::string runFolder;
  double runScanSeconds = 2;
};

class OnlineGameService final : public GameService {
 public:
  explicit OnlineGameService(OnlineGameServiceOptions options);
  ~OnlineGameService() override;
  OnlineGameService(const OnlineGameService&) = delete;
  OnlineGameService& operator=(const OnlineGameService&) = delete;

  /// Whether `url` may be used as the server: http or https with a host, and plain http only to
  /// this machine (the token would travel in the clear). False fills `error` with one line.
  static bool CheckServerUrl(const std::string& url, std::string& error);

  /// The queue that answers reach the game on (the engine's); before it, nothing is sent.
  void Attach(MainThreadQueue& mainThread);

  bool IsAuthenticated() const override;
  void Initialize(const GameServiceConfig& config) override;
  void Activate() override;
  void Authenticate(SignInPrompt prompt, std::function<void(int status)> done) override;
  void ReportProgress(std::string_view id, double percent, std::function<void(bool ok)> done) override;
  void ShowAchievementsUI() override;

  /// The service's engine side: counts its time (for the waits between tries), and draws the
  /// achievements screen. Add it to the engine whose main thread is attached; it detaches the
  /// queue when it goes.
  std::unique_ptr<EngineSystem> MakeScreen();
  /// Counts `seconds` (the screen does it every frame): a try that is due is made.
  void Advance(double seconds);

  /// Signed in to the server itself (not to the fallback).
  bool online() const;
  /// The achievements the server holds for the player, oldest first (its names).
  std::vector<std::string> ServerAchievements() const;
  /// Reports waiting for the server.
  size_t pending() const;
  /// Asks for the progress to be saved on the server: now when signed in and nothing else of the
  /// save is under way, else as soon as it can be (kept through a restart).
  void SaveProgress();
  /// A save waits to be sent (or is under way).
  bool savePending() const;
  /// Saves the server has answered since the start.
  int savesAnswered() const;
  /// Runs waiting in the queue's folder, as last looked at.
  size_t runsPending() const;
  /// Runs the server has taken since the start (each once; a run it had already counts too).
  size_t runsSent() const;
  /// The player's id on the server (empty before the first sign-in).
  std::string playerId() const;
  /// Requests sent or waiting on the HTTP client's thread.
  size_t inFlight() const;
  bool screenShown() const;
  void CloseScreen();
  const OnlineGameServiceOptions& options() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace eng
