#include "platform/core/FrameLoop.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace eng {
namespace {

constexpr double kFirstStep = 1.0 / 60.0;
// A longer wait than this (a window dragged, a machine asleep) is not played as one long frame.
constexpr double kLongestStep = 0.1;

}  // namespace

void FrameClock::Run(Engine& engine, double step) { engine.Frame(step); }

int FrameClock::Drive(const std::function<bool()>& frame, const std::function<int()>& finish) {
  while (frame()) {
  }
  return finish();
}

RealTimeClock::RealTimeClock(std::function<int()> frameRate, Source source)
    : _frameRate(std::move(frameRate)), _source(std::move(source)) {
  if (!_source.now) _source.now = &Time::RealSeconds;
  if (!_source.sleep) _source.sleep = &Time::SleepReal;
}

double RealTimeClock::Step() {
  const double now = _source.now();
  double dt = now - _last;
  const bool first = !_started;
  _started = true;
  _last = now;
  if (first) return kFirstStep;
  if (dt > kLongestStep) dt = kFirstStep;
  return std::round(dt * 1e6) / 1e6;
}

void RealTimeClock::Pace() {
  const int fps = _frameRate ? _frameRate() : 0;
  if (fps <= 0) return;
  const double budget = 1.0 / fps;
  const double spent = _source.now() - _last;
  if (spent < budget) _source.sleep(budget - spent);
}

void RecordClock::Run(Engine& engine, double step) {
  if (!_feed.feeding()) return _own.Run(engine, step);
  for (int i = 0; i < _feed.stepsPerFrame() && _feed.feeding(); i++) {
    if (std::optional<double> recorded = _feed.NextStep()) {
      engine.Frame(*recorded);
    } else {
      // No frame left to play and the playback not over: a frame of the loop's own ends it,
      // rather than a loop that runs no frame for ever.
      _feed.RanOut();
      _own.Run(engine, step);
    }
  }
}

int RunLoop(Engine& engine, FrameClock& clock, const LoopOptions& options) {
  // Held by the frame and the finish themselves: the page's clock calls them after this returns.
  struct State {
    Engine& engine;
    FrameClock& clock;
    LoopOptions options;
    long frames = 0;
  };
  auto state = std::make_shared<State>(State{engine, clock, options});
  auto frame = [state]() {
    State& s = *state;
    if (s.options.frames >= 0 && s.frames >= s.options.frames) return false;
    if (!s.engine.KeepRunning() || (s.options.stop && s.options.stop())) return false;
    s.clock.Run(s.engine, s.clock.Step());
    s.frames++;
    if (s.options.afterFrame) s.options.afterFrame();
    s.clock.Pace();
    return true;
  };
  auto finish = [state]() { return state->options.finish ? state->options.finish() : 0; };
  return clock.Drive(frame, finish);
}

}  // namespace eng
