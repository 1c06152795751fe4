#pragma once
/// One world's card among the menu's best scores: the world's best score and, once the world's
/// portal achievement is unlocked, its photo in the card's picture. Read once, when the card first
/// shows.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"

class BestScore final : public eng::Behaviour {
  ENG_COMPONENT(BestScore)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Start() override;

  /// The best score read at start (0 when there is none).
  double bestScore() const { return _bestScore; }

 private:
  eng::Ref<eng::Image> _sprite;
  eng::Ref<eng::Text> _scoteText;
  std::string _text;
  double _bestScore = 0;
  int _langId = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field spriteField{"_sprite", &BestScore::_sprite};
  static constexpr eng::Field scoteTextField{"_scoteText", &BestScore::_scoteText};
  static constexpr eng::Field textField{"_text", &BestScore::_text};
};
