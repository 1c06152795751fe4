#pragma once
/// On the screen-filling background of a world: cross-fades to the next stage picture at 100, 200,
/// 300 and 400 generated platforms, and fills in and shows the end-of-run panel on death.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"

class ChangeBackground final : public eng::Behaviour {
  ENG_COMPONENT(ChangeBackground)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Handler of the show-score event: the end-of-run panel.
  void ShowBackground(double score);
  /// Handler of the enough-platforms event.
  void CheckBackground(int stage);

 private:
  void BestScore();
  eng::Routine ChangeImage(uint8_t timer, uint8_t timer2);

  eng::Ref<eng::Image> _firstImage;
  eng::Ref<eng::Image> _secondImage;
  eng::Ref<eng::GameObject> _endGameBackground;
  eng::Ref<eng::Text> _endScore;
  eng::Ref<eng::Text> _bestScore;
  std::shared_ptr<eng::Sprite> _stageImage;
  std::array<int, 6> _stages{0, 0, 100, 200, 300, 400};
  int _langId = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field firstImageField{"_firstImage", &ChangeBackground::_firstImage};
  static constexpr eng::Field secondImageField{"_secondImage", &ChangeBackground::_secondImage};
  static constexpr eng::Field endGameBackgroundField{"_endGameBackground", &ChangeBackground::_endGameBackground};
  static constexpr eng::Field endScoreField{"_endScore", &ChangeBackground::_endScore};
  static constexpr eng::Field bestScoreField{"_bestScore", &ChangeBackground::_bestScore};
};
