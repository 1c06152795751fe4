// The whole localization table from arbitrary text: loading it, then looking up every id it holds
// in every language and a little beyond (a negative index gives an empty text), and one id it
// cannot hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/CVSParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CVSParser table;
  table.LoadFromText(text);
  const int languages = static_cast<int>(table.GetAvalibleLanguages().size());
  // The ids are the first cells of the lines after the header.
  size_t start = text.find('\n');
  while (start != std::string_view::npos) {
    const size_t end = text.find('\n', start + 1);
    const auto line = text.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    const auto cells = CVSParser::SplitLine(line);
    if (!cells.empty()) {
      for (int i = -1; i <= languages + 1; i++) {
        const std::string found = table.GetTextFromId(cells[0], i);
        if (i < 0 && !found.empty()) __builtin_trap();
      }
    }
    start = end;
  }
  // No cell holds a line feed, so no row has this id.
  if (!table.GetTextFromId("no such\nid", 0).empty()) __builtin_trap();
  return 0;
}
