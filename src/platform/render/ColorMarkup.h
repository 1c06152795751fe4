#pragma once
/// Colour markup in labels: <color=#RRGGBB>...</color> (or #RRGGBBAA), nested, tags matched in
/// pairs; a tag without its partner, an unknown tag or a malformed colour stays as text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

/// A run of text in one colour and one font, after markup and font fallback.
struct TextRun {
  std::string text;  // UTF-8
  Color color;
  int font = 0;  // index into the font chain
};

/// A piece of a marked-up text between tags, in the colour that applies to it.
struct MarkupSpan {
  std::string_view text;
  Color color;
};

/// A colour tag found in a text: where it stands, whether it opens, and whether its pair was found.
struct MarkupTag {
  size_t pos = 0, len = 0;
  bool open = false;
  bool matched = false;
  Color color;
};
/// What SplitColorMarkup works in, kept by the caller so a label relaid every frame reuses it.
struct MarkupScratch {
  std::vector<MarkupTag> tags;
  std::vector<size_t> open;
  std::vector<Color> colors;
};

/// The spans of `text` in order (`base` outside any tag), into `out`; they view `text`.
void SplitColorMarkup(std::string_view text, Color base, std::vector<MarkupSpan>& out, MarkupScratch& scratch);
/// Splits `text` into coloured runs by its markup, neighbours of one colour joined; every run's font is 0.
std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base);

}  // namespace eng
