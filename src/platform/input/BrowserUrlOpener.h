#pragma once
/// The desktop's address opener: hands addresses to the system's browser.
#include "platform/core/UrlOpener.h"

namespace eng {

class BrowserUrlOpener final : public UrlOpener {
 public:
  /// SDL reports success even when nothing opened, so the answer is passed on but means little.
  bool Open(const std::string& url) override;
};

}  // namespace eng
