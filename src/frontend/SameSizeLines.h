#pragma once
/// Draws the quest lines at one size: the largest at which every line so far fits its box. A long
/// line in a wordy language makes all three smaller together, never one alone, and the size
/// only steps down within a climb, so it does not flicker as the counts grow.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class SameSizeLines final : public eng::Behaviour {
  ENG_COMPONENT(SameSizeLines)
 public:
  std::vector<eng::Ref<eng::Text>> lines;
  int fontSize = 19;
  static constexpr eng::Field linesField{"lines", &SameSizeLines::lines};
  static constexpr eng::Field fontSizeField{"fontSize", &SameSizeLines::fontSize};
  void Fields(eng::FieldVisitor& v) override { v(*this, linesField, fontSizeField); }
  void LateUpdate() override;

 private:
  std::vector<size_t> _measured;  // the length of each line's text when it was last measured
  int _fits = 1 << 20;
};
