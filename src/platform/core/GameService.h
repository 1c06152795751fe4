#pragma once
/// The outside game service: the player signs in, the game reports achievements to it, and it shows
/// its own achievements screen. The game talks to it through this class only; which service answers
/// is chosen at start (a local one on the desktop, a recording double in tests).
///
///   if (!service.IsAuthenticated()) {
///     service.Initialize(GameServiceConfig{.savedGames = true});
///     service.Activate();
///     service.Authenticate(SignInPrompt::AtMostOnce, [](int status) { /* hand it to the main thread */ });
///   }
///   service.ReportProgress(id, 100.0, [](bool) {});
///
/// Threads: the operations are called on the main thread. The completions come on whatever thread
/// the service answers on, never inside one of the calls above: a listener hands its work to the
/// main thread (MainThreadQueue) before it touches anything of the game.
#include <functional>
#include <string_view>

namespace eng {

/// How the client is set up before sign-in.
struct GameServiceConfig {
  /// The player's saved games may be kept by the service.
  bool savedGames = false;
};

/// How often a sign-in may put its own prompt in front of the player.
enum class SignInPrompt { Never, AtMostOnce, Always };

class GameService {
 public:
  virtual ~GameService() = default;
  /// The player is signed in now.
  virtual bool IsAuthenticated() const = 0;
  /// Sets the client up with `config` (again: replaces the configuration).
  virtual void Initialize(const GameServiceConfig& config) = 0;
  /// Makes this service the one that takes achievement reports and shows the achievements screen.
  virtual void Activate() = 0;
  /// Starts a sign-in; `done` hears its status: 0 signed in, anything else failed.
  virtual void Authenticate(SignInPrompt prompt, std::function<void(int status)> done) = 0;
  /// Reports `percent` of the achievement the service knows as `id`; `done` hears whether the
  /// service took it.
  virtual void ReportProgress(std::string_view id, double percent, std::function<void(bool ok)> done) = 0;
  /// Shows the service's own achievements screen over the game (nothing when signed out).
  virtual void ShowAchievementsUI() = 0;
};

}  // namespace eng
