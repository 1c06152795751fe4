#pragma once
/// The photo album of the menu: eleven page positions, 0 to 10. Pages 0 and 1 carry no photo (the
/// cover and the first leaf); page 2 is the tutorial world's photo and pages 3 to 10 those of
/// "World1" to "World8", each shown once its world has been left through a portal and a locked
/// picture before that. A page turn fires the album's turn animation, hides the photo frame for a
/// moment and keeps both page buttons off until the new page is filled in.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Image.h"
#include "worlds/PageTurner.h"

class Album final : public PageTurner {
  ENG_COMPONENT(Album)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Start() override;

  /// The next-page button's action.
  void NextPage() { Turn(+1); }
  /// The previous-page button's action.
  void PrevPage() { Turn(-1); }

  /// The last page (10 once the album has started).
  int pageMax() const { return _pageMax; }
  /// A page turn is under way: the buttons are off until the new page is filled in.
  bool turning() const { return _turning; }
  /// The picture a page shows: "Photos/{world}" once that world was left through its portal,
  /// "Achievements/SecretAchievements" before, and nothing on pages 0 and 1.
  std::string PagePicture(int page) const;

  static constexpr eng::Operation<&Album::NextPage> nextPageOp{"NextPage"};
  static constexpr eng::Operation<&Album::PrevPage> prevPageOp{"PrevPage"};

 private:
  /// Fills in the open page.
  void CkeckPages();
  /// The turn is over: each button is on unless the open page is its end of the album.
  void ActiveButtons();
  int lastPage() const override { return _pageMax; }
  bool CanTurn() const override { return !_turning; }
  /// Fires the turn's animation.
  void Leave(int page, int step) override;
  /// The start of a page turn: buttons off, frame hidden, the page filled in shortly.
  void Opened() override;

  eng::Ref<eng::GameObject> _photo;
  eng::Ref<eng::Image> _imagePhoto;
  eng::Ref<eng::Animator> _showPhoto;
  eng::Ref<eng::Animator> _albumAnimator;
  eng::Ref<eng::GameObject> _photos;
  int _pageMax = 8;
  bool _turning = false;

 public:
  static constexpr eng::Operation<&Album::CkeckPages> ckeckPagesOp{"CkeckPages"};
  static constexpr eng::Operation<&Album::ActiveButtons> activeButtonsOp{"ActiveButtons"};
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field photoField{"_photo", &Album::_photo};
  static constexpr eng::Field imagePhotoField{"_imagePhoto", &Album::_imagePhoto};
  static constexpr eng::Field showPhotoField{"_showPhoto", &Album::_showPhoto};
  static constexpr eng::Field albumAnimatorField{"_albumAnimator", &Album::_albumAnimator};
  static constexpr eng::Field photosField{"_photos", &Album::_photos};
};
