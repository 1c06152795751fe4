#pragma once
/// The frame loop: one RunLoop for every way a game is run. The loop itself is always the same (ask
/// whether to go on, take the frame's step, run the frame, the caller's after-frame work, pace); a
/// clock says where each frame's step comes from and what drives the frames: a fixed step as fast
/// as the machine goes (headless), real time paced to a frame rate (a window), the browser's
/// animation frames (the page's clock, which drives the loop from the page), or a record's own
/// steps while one plays (RecordClock, over any of them).
#include <functional>
#include <optional>

namespace eng {

class Engine;

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// The step the clock gives the loop's next frame, in seconds.
  virtual double Step() = 0;
  /// Runs the loop's frame on `engine`: one engine frame of `step` (a record's clock runs its own).
  virtual void Run(Engine& engine, double step);
  /// After the frame: waits out what is left of its time, for a clock paced to a frame rate.
  virtual void Pace() {}
  /// Calls `frame` until it returns false, then returns `finish()`. The browser's clock hands both
  /// to the page instead and never returns: the page's animation frames call `frame`.
  virtual int Drive(const std::function<bool()>& frame, const std::function<int()>& finish);
};

/// 1/60 s (or `step`) every frame, without waiting: the same run however fast the machine is.
class FixedStepClock final : public FrameClock {
 public:
  explicit FixedStepClock(double step = 1.0 / 60.0) : _step(step) {}
  double Step() override { return _step; }

 private:
  double _step;
};

/// Real time between frames, kept in whole microseconds so that a record keeps each step exactly in
/// a few bytes. The first frame is 1/60 s, and a stall of more than 0.1 s counts as one 1/60 s frame
/// (to the microsecond, as any other). With a frame rate, each frame is paced to it (a rate of 0 or
/// below: not paced).
class RealTimeClock : public FrameClock {
 public:
  /// Where real time is read and waited for (the steady clock and a sleep, unless a test says).
  struct Source {
    std::function<double()> now;
    std::function<void(double)> sleep;
  };
  /// `frameRate` is asked each frame (null: never paced).
  explicit RealTimeClock(std::function<int()> frameRate = nullptr, Source source = {});
  double Step() override;
  void Pace() override;

 private:
  std::function<int()> _frameRate;
  Source _source;
  bool _started = false;
  double _last = 0;
};

/// Where a played record's steps come from (a record of a run, one step per frame it recorded).
class StepFeed {
 public:
  virtual ~StepFeed() = default;
  /// A record is playing now: its steps, not the clock's, run the frames.
  virtual bool feeding() const = 0;
  /// Recorded frames per frame of the loop (1, 2 at double speed, many while running ahead).
  virtual int stepsPerFrame() const = 0;
  /// The record's next step; none when its frames ran out.
  virtual std::optional<double> NextStep() = 0;
  /// Its frames ran out before the playback ended: it ends now.
  virtual void RanOut() = 0;
};

/// A record's own steps while one plays, `feed.stepsPerFrame()` of them a frame of the loop; the
/// clock under it otherwise. Its pacing and what drives the frames stay that clock's.
class RecordClock final : public FrameClock {
 public:
  RecordClock(FrameClock& own, StepFeed& feed) : _own(own), _feed(feed) {}
  double Step() override { return _own.Step(); }
  void Run(Engine& engine, double step) override;
  void Pace() override { _own.Pace(); }
  int Drive(const std::function<bool()>& frame, const std::function<int()>& finish) override {
    return _own.Drive(frame, finish);
  }

 private:
  FrameClock& _own;
  StepFeed& _feed;
};

struct LoopOptions {
  /// Frames of the loop to run; below 0, until the engine stops.
  long frames = -1;
  /// Asked before each frame, as the engine's KeepRunning is: true ends the loop.
  std::function<bool()> stop{};
  /// After each frame, before the clock paces it.
  std::function<void()> afterFrame{};
  /// Once after the last frame; its value is the loop's (the exit status).
  std::function<int()> finish{};
};

/// Runs `engine`'s frames on `clock` until `options.frames` ran, the engine stops (KeepRunning) or
/// `options.stop` says so, then `options.finish`. Returns its value (0 without one); the browser's
/// clock never returns. The loop's state goes with its frames, not this call: a clock may go on
/// driving them after Drive has returned.
int RunLoop(Engine& engine, FrameClock& clock, const LoopOptions& options);

}  // namespace eng
