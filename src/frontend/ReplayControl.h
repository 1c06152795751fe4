#pragma once
/// What the game's panels ask of the records of runs that the application keeps and plays back:
/// whether one is playing, whether there is one to watch, and to watch it. The system that keeps
/// them (src/play's Replays) is one of the engine's systems; a panel's button finds it with
/// `engine().system<ReplayControl>()`, and a scene run without it (a test, a preview) has none.
#include <string_view>

#include "platform/core/Engine.h"

class ReplayControl : public eng::EngineSystem {
 public:
  enum class Which { Latest, Best };
  /// A record of `world` is kept (a run that reached its end).
  virtual bool Has(std::string_view world, Which which) const = 0;
  /// The run of `world` is being recorded now.
  virtual bool Recording(std::string_view world) const = 0;
  /// Watches the kept record of `world` from the next scene load on, then goes back to the menu.
  /// False when there is none or it cannot be played.
  virtual bool Watch(std::string_view world, Which which) = 0;
  /// Watches the run of `world` that has just ended (from its end-of-run panel), then is back in
  /// that run where it stood.
  virtual bool WatchAndReturn(std::string_view world) = 0;
  /// A record is playing that comes back to its run at its end.
  virtual bool returnsToRun() const = 0;
  /// A record is playing.
  virtual bool watching() const = 0;
};
