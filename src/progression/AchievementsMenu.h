#pragma once
/// One achievement's card in the menu. Before its first frame it reads the stored state once: a
/// locked achievement shows "???" (and the picture the card was given); an unlocked one shows its
/// description in the player's language, followed by the value of the counter `_prefsCount` when
/// that is set, and its own picture "Achievements/" + `_prefs`.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"

class AchievementsMenu final : public eng::Behaviour {
  ENG_COMPONENT(AchievementsMenu)
 public:
  void Fields(eng::FieldVisitor& v) override {
    v(*this, descriptionField, prefsField, textField, spriteField, prefsCountField);
  }
  void Start() override;

 private:
  std::string _description;
  std::string _prefs;
  eng::Ref<eng::Text> _text;
  eng::Ref<eng::Image> _sprite;
  std::string _prefsCount;
  int _langId = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field descriptionField{"_description", &AchievementsMenu::_description};
  static constexpr eng::Field prefsField{"_prefs", &AchievementsMenu::_prefs};
  static constexpr eng::Field textField{"_text", &AchievementsMenu::_text};
  static constexpr eng::Field spriteField{"_sprite", &AchievementsMenu::_sprite};
  static constexpr eng::Field prefsCountField{"_prefsCount", &AchievementsMenu::_prefsCount};
};
