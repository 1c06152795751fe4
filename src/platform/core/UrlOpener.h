#pragma once
/// The outside service that opens web addresses. Application::OpenURL checks an address first and
/// hands only http and https ones here.
#include <string>

namespace eng {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Opens `url`; false when it could not be handed on.
  virtual bool Open(const std::string& url) = 0;
};

}  // namespace eng
