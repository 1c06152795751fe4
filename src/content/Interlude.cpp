// The interlude between two worlds, "PhotoWorld": the completed world's photo coming into its
// frame, the new story page's icon, the go-on button and, once every world is done, the closing
// message.
#include <memory>
#include <string>

#include "content/Art.h"
#include "content/Progression.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/Story.h"
#include "content/Templates.h"
#include "core/Contract.h"
#include "frontend/BackButton.h"
#include "frontend/BackKey.h"
#include "frontend/LanguageCheck.h"
#include "frontend/LocalizationText.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"
#include "platform/render/Text.h"
#include "worlds/PhotoAnimation.h"
#include "worlds/PhotoWorld.h"

namespace content {
namespace {

/// A wide button with a localized caption, in the look of the end-of-run panel's.
eng::Button* CaptionButton(eng::Scene& s, GameObject* parent, const char* name, std::string_view sprite, const char* key,
                           eng::Color ink) {
  eng::Image* look = Picture(s, parent, name, sprite, {340, 98});
  look->raycastTarget = true;
  eng::Text* caption = LocalizedLabel(s, look->gameObject(), "Label", key, {300, 66}, 36);
  caption->SetColor(ink);
  eng::AnchorTo(caption, eng::Anchor::Center, {0, 4});  // the art's face sits above its shadow
  return look->gameObject()->AddComponent<eng::Button>();
}

std::shared_ptr<eng::AnimatorController> RevealController() {
  auto a = std::make_shared<eng::AnimatorController>();
  using P = eng::AnimProperty;
  // The frame swings in; the photo appears in it as it settles.
  a->states.push_back({"Reveal", 0.8f, false,
                       {{"", P::ScaleX, {{0, 0.2f}, {0.45f, 1.06f}, {0.8f, 1}}},
                        {"", P::ScaleY, {{0, 0.2f}, {0.45f, 1.06f}, {0.8f, 1}}},
                        {"", P::ColorA, {{0, 0}, {0.3f, 1}}}},
                       {{0.45f, std::string(PhotoAnimation::showPhotoOp.name), {}}}});
  a->defaultState = "Reveal";
  return a;
}

}  // namespace

void BuildPhotoWorld(eng::Scene& s) {
  AddSoundManager(s);
  s.CreateObject("LanguageCheck")->AddComponent<LanguageCheck>();
  s.CreateObject("BackKey")->AddComponent<BackKey>();
  GameObject* camera = BuildCamera(s, 0, false);
  camera->GetComponent<eng::Camera>()->backgroundColor = palette::Ink;

  GameObject* canvas = BuildCanvas(s);
  eng::Text* title = LocalizedLabel(s, canvas, "Title", "ID_WORLD_DONE", {500, 80}, 48);
  title->SetColor(palette::White);
  title->outline = 2;
  eng::AnchorTo(title, eng::Anchor::Top, {0, -90});

  // The photo in its frame; the frame's animation brings the photo in.
  eng::Image* frame = Picture(s, canvas, "PhotoFrame", paths::ui::PhotoFrame, {460, 460});
  frame->plainWhenEmpty = false;
  eng::AnchorTo(frame, eng::Anchor::Center, {0, 60});
  auto* photo = s.CreateObject("Photo", frame->transform())->AddComponent<eng::Image>();
  photo->size = {412, 412};
  photo->raycastTarget = false;
  photo->plainWhenEmpty = false;  // a missing photo leaves the frame empty
  eng::AnchorTo(photo, eng::Anchor::Center);
  photo->gameObject()->SetActive(false);
  eng::Set(*frame->gameObject()->AddComponent<PhotoAnimation>(), PhotoAnimation::photoField, photo->gameObject());
  frame->gameObject()->AddComponent<eng::Animator>()->controller = RevealController();

  // A new page of the story: its icon on the frame's corner.
  eng::Image* pageIcon = Picture(s, frame->gameObject(), "PageIcon", paths::ui::IconNewPage, {110, 110});
  pageIcon->preserveAspect = true;
  pageIcon->plainWhenEmpty = false;
  eng::AnchorTo(pageIcon, eng::Anchor::TopRight, eng::Anchor::Center, {-20, -20});

  eng::Button* next = CaptionButton(s, canvas, objects::NextWorldButton.data(), paths::ui::ButtonYellow, "ID_CONTINUE",
                                    palette::Ink);
  eng::AnchorTo(next, eng::Anchor::Bottom, {0, 120});
  next->gameObject()->AddComponent<BackButton>();  // back goes on too

  auto* photoWorld = s.CreateObject("PhotoWorld")->AddComponent<PhotoWorld>();
  eng::Set(*photoWorld, PhotoWorld::pageIconField, pageIcon->gameObject());
  eng::Set(*photoWorld, PhotoWorld::endRaionField, ClosingRadioTemplate(s));
  eng::Set(*photoWorld, PhotoWorld::photoField, photo);
  next->onClick.persistent.push_back(eng::CallTo(*photoWorld, PhotoWorld::changeLevelOp));
  AddInterludeProgression(s);
}

}  // namespace content
