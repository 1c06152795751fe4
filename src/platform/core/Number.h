#pragma once
/// Decimal numbers as text: how scores are shown and kept in the stored settings.
#include <string>
#include <string_view>

namespace eng {

/// Reads a decimal number text; absent, empty or unparsable text gives 0.
double ParseNumber(std::string_view text);
/// Like ParseNumber, but tells whether the text parsed.
bool TryParseNumber(std::string_view text, double& out);
/// The general decimal form of a double: whole numbers as plain digits ("1234"), others shortest
/// round-trip ("0.1", "1234.5"); very large or small magnitudes use an exponent ("1E+15").
std::string FormatNumber(double value);

}  // namespace eng
