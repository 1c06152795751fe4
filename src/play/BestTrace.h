#pragma once
/// With ORVANTA_BEST_TRACE naming a file, writes a line whenever the stored best score of the
/// scene that runs changes: the wall-clock time in seconds since the epoch and the best, as
/// stored. tools/kill_harness.sh reads it after a kill: a best reached more than a second before
/// the kill must be in the file.
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"

namespace play {

class BestTrace final : public eng::EngineSystem {
 public:
  explicit BestTrace(std::FILE* out) : _out(out) {}
  ~BestTrace() override { std::fclose(_out); }
  void EndFrame() override;

 private:
  std::FILE* _out;
  std::string _key;   // "BestScore" + the scene's name
  std::string _last;  // the best last written
};

}  // namespace play
