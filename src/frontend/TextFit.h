#pragma once
/// How large a line of text may be drawn to fit its box.
#include <string_view>

namespace eng {
class Context;
}  // namespace eng

/// The largest size up to `fontSize` at which `text` fits `width` on one line, in the fonts of
/// `context`'s engine.
int FittingSize(eng::Context& context, std::string_view text, int fontSize, float width);
