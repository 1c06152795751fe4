#pragma once
/// The outside services the game runs on, in one table: the stored settings, the address opener,
/// the advertising service, the game service, the app-services kit and the share sheet. The application builds the table with the real backends and hands it to its Engine;
/// tests hand theirs an in-memory store and a recording opener. Game code reaches it from where it
/// stands: `services()` in a component, `engine.services()` elsewhere.
///
/// The table only points at the services: whoever builds it owns them and keeps them alive as long
/// as the engine runs. The engine gives an opener left out a stand-in that opens nothing, and an
/// advertising service left out one whose advertisements never load, and a game service, app-services
/// kit or share sheet left out one that is never available; the store has none (the object core links no database), so every table the game runs on sets one.
///
/// Adding a service:
///   1. its interface in a header of its own under src/platform (as UrlOpener.h), with the real
///      backend beside it in the engine library of its concern (as BrowserUrlOpener, in the input
///      library), or in src/services when it speaks for the game;
///   2. a pointer slot below;
///   3. a stand-in in Engine::Engine for when the slot is left out (it must do no harm: answer
///      "not available", log once at most);
///   4. the real backend built in src/app/LocalServices.cpp and a test double in tests/TestEngine.h.
#include <string>

namespace eng {

class Advertising;
class AppServices;
class FrameStore;
class GameService;
class ShareSheet;
class Store;
class UrlOpener;

struct Services {
  /// The stored settings (a file in the game, in memory in tests). Set it with UseStore.
  Store* store = nullptr;
  /// The same store as the frame loop sees it: the engine commits each frame's writes at the end
  /// of the frame, takes a backup at scene loads and waits for the writer when it shuts down.
  FrameStore* frameStore = nullptr;
  /// Opens web addresses; reached through Application::OpenURL, which checks them first.
  UrlOpener* urlOpener = nullptr;
  /// Rewarded advertisements. Its notices come on its own threads: hand them to the main thread
  /// (Engine::mainThread) before they touch the game.
  Advertising* advertising = nullptr;
  /// The online game service: sign-in, achievement reports, its achievements screen. Its
  /// completions come on its own threads, like the advertising service's.
  GameService* gameService = nullptr;
  /// The app-services kit checked once at start; its completion may come on another thread.
  AppServices* appServices = nullptr;
  /// The system's share sheet.
  ShareSheet* shareSheet = nullptr;
  /// The folder for temporary files (the shared picture); empty: there is none.
  std::string cacheDir;

  /// Puts `s` (an eng::Store) in both store slots. A template so that this header, which the
  /// object core includes, need not know the store's class.
  template <class S>
  void UseStore(S& s) {
    store = &s;
    frameStore = &s;
  }
};

}  // namespace eng
