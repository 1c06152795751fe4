#pragma once
/// Plays a run's record headless with the game's own engine and content, in this process, and says
/// what the run reached: the verifier's child process does this, one record per process.
#include <string>

#include "platform/replay/RunRecord.h"

namespace orv::server {

struct ReplayOutcome {
  double score = 0;      // the world's score after the record's last frame
  bool ended = false;    // the run had ended there: the world left or started again, or the player down
  long frames = 0;       // frames played
};

/// Plays `record` (already checked: this build's, a world's, a start the game can make) with its
/// throw-away settings in `scratchDir`.
ReplayOutcome PlayRecord(eng::RunRecord record, const std::string& scratchDir);

/// The child's side: reads the record at `path`, plays it, prints one JSON line
/// {"score":…, "ended":…, "frames":…} and returns the exit status (0, or 3 when it cannot read it).
int VerifyChildMain(const std::string& path);

}  // namespace orv::server
