#pragma once
/// The game service of a machine that has none: sign-in is answered locally after a short delay
/// (or fails, or comes slowly, to try the game's answers), achievement reports are kept as JSON
/// lines in a file ({"id":"...","percent":100} per line), and its achievements screen is a card the
/// engine draws over everything, listing what has been reported, closed by a press.
///
/// Reports: a report made while signed out, or that cannot be written (the file's folder is gone
/// or read-only), waits in the service and is written at the next sign-in, and one whose id the
/// file holds already is not written again; so a report is neither lost nor doubled while the game
/// runs. A damaged line in the file is left out when the file is read, and the file is written
/// back without it.
///
/// Threads: as a real service does, it answers sign-ins from a thread of its own; the game hands
/// the answer to its main thread. Time counts the frames' unscaled time, so a headless run is the
/// same run every time.
///
///   LocalGameService games({.reportFile = dataDir + "/game-service.jsonl"});
///   services.gameService = &games;
///   engine.AddSystem(games.MakeScreen());  // counts its time and shows its achievements screen
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/local/AchievementsScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameService.h"
#include "platform/core/Math.h"

namespace eng {

enum class SignInAnswer {
  Ok,    // after signInSeconds
  Fail,  // fails after signInSeconds, every time
  Slow,  // after slowSignInSeconds
};

struct LocalGameServiceOptions {
  SignInAnswer answer = SignInAnswer::Ok;
  double signInSeconds = 0.5;
  double slowSignInSeconds = 4.0;
  /// Where the reports are kept (empty: nowhere, every report waits).
  std::string reportFile{};
  /// The look and words of the achievements screen.
  AchievementsLook look{};
};

class LocalGameService final : public GameService {
 public:
  explicit LocalGameService(LocalGameServiceOptions options = {});
  ~LocalGameService() override;
  LocalGameService(const LocalGameService&) = delete;
  LocalGameService& operator=(const LocalGameService&) = delete;

  bool IsAuthenticated() const override;
  void Initialize(const GameServiceConfig& config) override;
  void Activate() override;
  void Authenticate(SignInPrompt prompt, std::function<void(int status)> done) override;
  void ReportProgress(std::string_view id, double percent, std::function<void(bool ok)> done) override;
  void ShowAchievementsUI() override;

  /// The service's engine side: counts its time (sign-ins answer only with it) and draws the
  /// achievements screen. Add it to the engine that runs on this service; the service must
  /// outlive it.
  std::unique_ptr<EngineSystem> MakeScreen();
  /// Counts `seconds` of time (the screen does it every frame; tests may too).
  void Advance(double seconds);

  /// The ids the report file holds, in its order (read again from the file).
  std::vector<std::string> Recorded() const;
  /// Reports waiting to be written.
  size_t pending() const;
  /// Sign-ins asked for so far.
  int signIns() const;
  bool screenShown() const;
  void CloseScreen();
  const LocalGameServiceOptions& options() const;

  struct Core;

 private:
  std::shared_ptr<Core> _core;
};

}  // namespace eng
