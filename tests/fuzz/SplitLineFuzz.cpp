// The localization table's line splitter on arbitrary bytes: it must neither fault nor invent text.
// Every cell is a piece of the line with its quotes taken off, and the pieces never overlap, so the
// cells together are never longer than the line, and there is at most one cell per character.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/CVSParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto cells = CVSParser::SplitLine(line);
  size_t total = 0;
  for (const auto& cell : cells) total += cell.size();
  if (total > size || cells.size() > size) __builtin_trap();
  return 0;
}
