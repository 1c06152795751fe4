#include "server/StartState.h"

#include <cmath>

#include "server/KeyRules.h"

namespace orv::server {

std::string WhyNotAStart(const eng::RecordStart& start) {
  if (!std::isfinite(start.timeScale) || start.timeScale < 0 || start.timeScale > 1)
    return "the clock runs at a speed the game never sets";
  if (start.screenWidth <= 0 || start.screenHeight <= 0 || start.screenWidth > 16384 || start.screenHeight > 16384)
    return "the screen has a size no device has";
  // The random source never reaches an all-zero state (nor leaves it: every draw would be 0, and
  // a loop that waits for another draw would never end).
  if (start.random[0] == 0 && start.random[1] == 0 && start.random[2] == 0 && start.random[3] == 0)
    return "the random source is in a state it never reaches";
  for (const eng::RecordedSetting& s : start.settings) {
    const std::optional<KeyRule> rule = RuleFor(s.key);
    if (!rule) return "the setting \"" + s.key + "\" is not one the game writes";
    StoredValue v = std::visit([](const auto& x) { return StoredValue(x); }, s.value);
    if (!Acceptable(*rule, v)) return "the setting \"" + s.key + "\" holds a value the game cannot write there";
  }
  return {};
}

}  // namespace orv::server
