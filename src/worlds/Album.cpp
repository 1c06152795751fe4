#include "worlds/Album.h"

#include "core/Contract.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

namespace {
// The buttons come back this long after a photo page is filled in (the frame's show animation).
constexpr float kButtonsDelay = 1.0f;
// A turned page is filled in this long after the turn starts.
constexpr float kFillDelay = 0.05f;
}  // namespace

void Album::Fields(eng::FieldVisitor& v) {
  v(*this, photoField, imagePhotoField, showPhotoField, albumAnimatorField, photosField, prevButtonField,
    nextButtonField, nextPageOp, prevPageOp, ckeckPagesOp, activeButtonsOp);
}

void Album::Start() {
  _pageMax += 2;
  CkeckPages();
}

std::string Album::PagePicture(int page) const {
  if (page < 2) return {};
  const std::string world = page == 2 ? std::string(scenes::TutorialWorld) : keys::World(page - 2);
  // The world's own key is written by its portal, when the world is left.
  if (services().store->Get(keys::WorldLeft(world)) == 1) return paths::Photo(world);
  return std::string(paths::SecretAchievements);
}

void Album::CkeckPages() {
  if (_pageCurrent < 2) {
    if (eng::GameObject* photo = _photo.Get()) photo->SetActive(false);
    ActiveButtons();
    return;
  }
  if (eng::Image* image = _imagePhoto.Get()) image->sprite = context().resources().Load<eng::Sprite>(PagePicture(_pageCurrent));
  if (eng::Animator* show = _showPhoto.Get()) show->SetBool(anims::IsShow, true);
  if (eng::GameObject* photo = _photo.Get()) photo->SetActive(true);
  Invoke(activeButtonsOp.name, kButtonsDelay);
}

void Album::ActiveButtons() {
  _turning = false;
  EnableButtons();
}

void Album::Leave(int page, int step) {
  eng::Animator* album = _albumAnimator.Get();
  ENG_CHECK(album, "worlds", gameObject()->name, "Album has no _albumAnimator to turn its pages");
  if (step > 0)
    album->SetTrigger(page == 0 ? anims::IsOpen1 : page == 1 ? anims::IsOpen2 : anims::IsOpen3);
  else
    album->SetTrigger(page == 1 ? anims::IsClose1 : page == 2 ? anims::IsClose2 : anims::IsClose3);
}

void Album::Opened() {
  _turning = true;
  if (eng::Button* prev = _prevButton.Get()) prev->interactable = false;
  if (eng::Button* next = _nextButton.Get()) next->interactable = false;
  if (eng::GameObject* photo = _photo.Get()) photo->SetActive(false);
  if (eng::Animator* show = _showPhoto.Get()) show->SetBool(anims::IsShow, false);
  // A neutral picture until the page is filled in.
  if (eng::Image* image = _imagePhoto.Get())
    image->sprite = context().resources().Load<eng::Sprite>(paths::Photo(scenes::TutorialWorld));
  Invoke(ckeckPagesOp.name, kFillDelay);
}
