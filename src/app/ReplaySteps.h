#pragma once
// The frame loop's view of the record being watched: while one plays, its own steps run the frames
// (two a frame at double speed, many while a skip runs the rest undrawn).
#include <optional>

#include "platform/core/FrameLoop.h"
#include "play/Replays.h"

class ReplaySteps final : public eng::StepFeed {
 public:
  explicit ReplaySteps(play::Replays& replays) : _replays(replays) {}
  bool feeding() const override { return _replays.watching(); }
  int stepsPerFrame() const override { return _replays.speed(); }
  std::optional<double> NextStep() override { return _replays.player().NextStep(); }
  void RanOut() override { _replays.Skip(); }

 private:
  play::Replays& _replays;
};
