#pragma once
/// The interlude after a completed world. Before its first frame it records the world as reached
/// (the world's portal achievement, then the integer 1 under the same key), shows the world's
/// photo, hides the new-page icon after the tutorial (which has no story page) and, the first time
/// all eight numbered worlds are done, puts the closing story message on the canvas. Its continue
/// action loads the next world the portal named.
#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"

class PhotoWorld final : public eng::Behaviour {
  ENG_COMPONENT(PhotoWorld)
 public:
  void Start() override;
  /// Shows the closing story message once ever, when every numbered world has been completed.
  void ShowEndRadio();
  /// Continue: loads the scene the portal stored as the next world.
  void ChangeLevel();

  static constexpr eng::Operation<&PhotoWorld::ChangeLevel> changeLevelOp{"ChangeLevel"};
  void Fields(eng::FieldVisitor& v) override { v(*this, pageIconField, endRaionField, photoField, changeLevelOp); }

 private:
  eng::Ref<eng::GameObject> _pageIcon;
  eng::Ref<eng::GameObject> _endRaion;
  eng::Ref<eng::Image> _photo;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field pageIconField{"_pageIcon", &PhotoWorld::_pageIcon};
  static constexpr eng::Field endRaionField{"_endRaion", &PhotoWorld::_endRaion};
  static constexpr eng::Field photoField{"_photo", &PhotoWorld::_photo};
};
