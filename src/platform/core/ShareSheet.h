#pragma once
/// The system's share sheet: a file, a subject, a text and a link handed to whatever app the
/// player picks (or to one named app), and whether an app is installed at all.
#include <string>
#include <string_view>

namespace eng {

/// What one share hands over. Empty parts are left out.
struct SharePayload {
  std::string file{};     // a path to attach
  std::string subject{};
  std::string text{};
  std::string link{};
  std::string target{};   // the package of the one app to share to; empty: the player chooses
};

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  /// Shows the sheet for `payload` (main thread).
  virtual void Share(const SharePayload& payload) = 0;
  /// Whether an app with the package identifier `packageId` is installed.
  virtual bool IsAppInstalled(std::string_view packageId) const = 0;
};

}  // namespace eng
