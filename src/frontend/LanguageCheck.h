#pragma once
/// Picks the first language from the system's, on the very first start.
#include <string_view>

#include "platform/core/Behaviour.h"

class LanguageCheck final : public eng::Behaviour {
  ENG_COMPONENT(LanguageCheck)
 public:
  void Awake() override;
  /// The language index for a system language code ("es", "zh-TW", ...).
  static int LanguageIndexFor(std::string_view systemLanguage);
};
