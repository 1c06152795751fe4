#pragma once
/// A label showing one text id in the current language, following language changes.
#include <string>

#include "platform/core/Behaviour.h"

class LocalizationText final : public eng::Behaviour {
  ENG_COMPONENT(LocalizationText)
 public:
  /// The text id to show.
  std::string key;
  /// Shown after the text, as it is (a number after its word: "Version 0.1.0").
  std::string suffix;
  static constexpr eng::Field keyField{"key", &LocalizationText::key};
  static constexpr eng::Field suffixField{"suffix", &LocalizationText::suffix};
  void Fields(eng::FieldVisitor& v) override { v(*this, keyField, suffixField); }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  /// Shows `key` in language `index`.
  void ChangeLanguage(int index);
};
