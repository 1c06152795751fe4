#pragma once
/// How large a line of text may be drawn to fit its box.
#include <string_view>

/// The largest size up to `fontSize` at which `text` fits `width` on one line.
int FittingSize(std::string_view text, int fontSize, float width);
