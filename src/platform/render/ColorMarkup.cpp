/*
 * Cuts text at its colour tags into pieces that each have one colour. A first pass collects the
 * well-formed tags and pairs each closing tag with the nearest one still open, using a stack of
 * tag indices. A second pass cuts the text at the paired tags and keeps a stack of the colours in
 * force. Two passes are needed because an opening tag proves to be paired only when its closing
 * tag is reached.
 */
#include "platform/render/ColorMarkup.h"

#include <cctype>

namespace eng {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only a is lowered, so b must be passed in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

using Tag = MarkupTag;

// A colour tag starting at `pos` ('<'), or false when there is none there.
bool ParseTag(std::string_view text, size_t pos, Tag& tag) {
  std::string_view rest = text.substr(pos);
  if (rest.size() >= 8 && EqualsNoCase(rest.substr(0, 8), "</color>")) {
    tag = Tag{pos, 8, false, false, {}};
    return true;
  }
  if (rest.size() < 8 || !EqualsNoCase(rest.substr(0, 8), "<color=#")) return false;
  size_t close = rest.find('>', 8);
  if (close == std::string_view::npos) return false;
  std::string_view hex = rest.substr(8, close - 8);
  if (hex.size() != 6 && hex.size() != 8) return false;
  // Alpha starts at 255, so six digits give an opaque colour: FF8000 becomes 255, 128, 0, 255.
  int channels[4] = {0, 0, 0, 255};
  for (size_t k = 0; k < hex.size(); k += 2) {
    int hi = HexDigit(hex[k]), lo = HexDigit(hex[k + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[k / 2] = hi * 16 + lo;
  }
  tag = Tag{pos, close + 1, true, false,
            Color(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f)};
  return true;
}

}  // namespace

void SplitColorMarkup(std::string_view text, Color base, std::vector<MarkupSpan>& out, MarkupScratch& scratch) {
  out.clear();
  std::vector<Tag>& tags = scratch.tags;
  std::vector<size_t>& open = scratch.open;
  std::vector<Color>& colors = scratch.colors;
  tags.clear();
  open.clear();
  colors.clear();
  for (size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
    Tag tag;
    if (!ParseTag(text, pos, tag)) continue;
    if (tag.open) {
      open.push_back(tags.size());
    } else if (!open.empty()) {
      // With two opening tags and one closing tag, the inner one is matched and the outer one
      // stays unmatched.
      tags[open.back()].matched = true;
      tag.matched = true;
      open.pop_back();
    }
    tags.push_back(tag);
    // The loop's own step adds one more, so the search resumes just past the tag.
    pos += tag.len - 1;
  }
  size_t cursor = 0;
  for (const Tag& tag : tags) {
    // The cursor stays put here, so the tag's characters end up in the next span.
    if (!tag.matched) continue;
    if (tag.pos > cursor) out.push_back({text.substr(cursor, tag.pos - cursor), colors.empty() ? base : colors.back()});
    // Matched tags nest in pairs, so a closing tag finds its colour on the stack.
    if (tag.open) colors.push_back(tag.color);
    else colors.pop_back();
    cursor = tag.pos + tag.len;
  }
  if (cursor < text.size()) out.push_back({text.substr(cursor), colors.empty() ? base : colors.back()});
}

std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base) {
  std::vector<MarkupSpan> spans;
  MarkupScratch scratch;
  SplitColorMarkup(text, base, spans, scratch);
  std::vector<TextRun> runs;
  for (const MarkupSpan& span : spans) {
    if (!runs.empty() && runs.back().color == span.color) runs.back().text += span.text;
    else runs.push_back(TextRun{std::string(span.text), span.color, 0});
  }
  return runs;
}

}  // namespace eng
