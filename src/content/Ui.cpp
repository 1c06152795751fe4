/*
 * Builds the interface pieces that scenes are put together from: backdrops, canvases, labels,
 * pictures, round buttons and the motion of a sliding panel. The builders hang a new object under
 * the parent they are given and return the component or object, which the caller then places,
 * colours or wires up. The larger ones rest on the smaller: a localized label is a label plus a
 * key, and a round button is two pictures plus a button. Pictures and labels ignore touches unless
 * the caller turns that on. Nothing is kept here between calls.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "frontend/LocalizationText.h"
#include "frontend/TextFit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"

namespace content {

// An empty `sprite` is allowed: the run builds its second image that way and lists the later
// stages' pictures on it as upcoming.
eng::Image* AddBackdropImage(eng::Scene& s, GameObject* background, const char* name, std::string_view sprite) {
  GameObject* o = s.CreateObject(name, background->transform());
  auto* img = o->AddComponent<eng::Image>();
  if (!sprite.empty()) img->sprite = Sprite(*img, sprite);
  eng::Fill(o);
  img->raycastTarget = false;
  img->plainWhenEmpty = false;  // a missing picture shows nothing, not a white sheet
  return img;
}

GameObject* BuildBackdrop(eng::Scene& s, std::string_view sprite) {
  GameObject* canvas = s.CreateObject("BackdropCanvas");
  // Below the run's canvas, which uses 1, so the score and panels draw over the backdrop.
  canvas->AddComponent<eng::Canvas>()->sortingOrder = -1;
  GameObject* background = s.CreateObject("Background", canvas->transform());
  eng::Fill(background);
  AddBackdropImage(s, background, "FirstImage", sprite);
  return background;
}

GameObject* BuildCanvas(eng::Scene& s) {
  GameObject* canvas = s.CreateObject(std::string(objects::Canvas));
  canvas->AddComponent<eng::Canvas>();
  return canvas;
}

// Marks only the images in the tree at the time of the call, so call it once the panel is
// complete; BuildWorld does so as its last step.
void PrepareWhileHidden(GameObject* root) {
  if (!root) return;
  if (auto* image = root->GetComponent<eng::Image>()) image->prepareWhileHidden = true;
  for (eng::Transform* child : root->transform()->children()) PrepareWhileHidden(child->gameObject());
}

eng::Text* Label(eng::Scene& s, GameObject* parent, const char* name, eng::Vector2 size, int fontSize,
                 eng::TextAnchor align) {
  GameObject* o = s.CreateObject(name, parent->transform());
  auto* t = o->AddComponent<eng::Text>();
  t->size = size;
  t->fontSize = fontSize;
  t->alignment = align;
  // A label often lies on a button, and must not take the press meant for it.
  t->raycastTarget = false;
  return t;
}

eng::Text* LocalizedLabel(eng::Scene& s, GameObject* parent, const char* name, const char* key, eng::Vector2 size,
                          int fontSize) {
  eng::Text* t = Label(s, parent, name, size, fontSize, eng::TextAnchor::MiddleCenter);
  // No text is set here; the component gets the key, not the words.
  eng::Set(*t->gameObject()->AddComponent<LocalizationText>(), LocalizationText::keyField, key);
  return t;
}

eng::Image* Picture(eng::Scene& s, GameObject* parent, const char* name, std::string_view sprite, eng::Vector2 size) {
  GameObject* o = s.CreateObject(name, parent->transform());
  auto* img = o->AddComponent<eng::Image>();
  if (!sprite.empty()) img->sprite = Sprite(*img, sprite);  // none yet: content fills it in
  img->size = size;
  img->raycastTarget = false;
  return img;
}

eng::Button* RoundButton(eng::Scene& s, GameObject* parent, const char* name, std::string_view face,
                         std::string_view icon, float diameter) {
  eng::Image* look = Picture(s, parent, name, face, {diameter, diameter});
  // Picture turned this off, but the face is what the player presses; the icon stays off so that
  // it doesn't block it.
  look->raycastTarget = true;
  // The face's circle sits a little above its centre (its rim below): so does the icon.
  eng::Image* iconImage = Picture(s, look->gameObject(), "Icon", icon, {diameter * 0.6f, diameter * 0.6f});
  // With a diameter of 76 the icon is 45.6 wide and sits 3.8 above the centre.
  eng::AnchorTo(iconImage, eng::Anchor::Center, {0, diameter * 0.05f});
  // Round buttons pop in and shrink away with their groups: each picture is made once, stretched.
  look->rasteriseUnscaled = true;
  iconImage->rasteriseUnscaled = true;
  return look->gameObject()->AddComponent<eng::Button>();
}

// One size for a whole group of labels, so that they match in each language. It only shrinks: if
// the texts fit at 36, 31 and 34, the result is 31. Without keys or languages it is `fontSize`
// itself.
int FitEveryLanguage(eng::Scene& s, std::initializer_list<std::string_view> keys, int fontSize, float width) {
  int size = fontSize;
  CVSParser& table = CVSParser::Of(s.engine());
  const int languages = static_cast<int>(table.GetAvalibleLanguages().size());
  for (std::string_view key : keys)
    for (int i = 0; i < languages; i++)
      size = std::min(size, FittingSize(s.engine().context(), table.GetTextFromId(key, i), fontSize, width));
  return size;
}

// The tracks find their parts by name, so the panel needs children called Shade, Slide and
// CloseButton. `closeButtonY` is the button's resting height: the keys set positions outright, so
// its own height has to be added to them.
std::shared_ptr<eng::AnimatorController> RisingPanelAnimations(float closeButtonY) {
  using P = eng::AnimProperty;
  auto a = std::make_shared<eng::AnimatorController>();
  constexpr float kShowLength = 0.34f, kHideLength = 0.26f;
  // Where the sliding part starts and ends up: a screen below its place.
  constexpr float kOffScreen = -1000;
  // The card rises from below, overshoots a little and settles; the close button rides along.
  const std::vector<eng::Keyframe> rise{{0, kOffScreen}, {0.24f, 18}, {kShowLength, 0}};
  // A small lift of 18 first, then the drop.
  const std::vector<eng::Keyframe> fall{{0, 0}, {0.08f, 18}, {kHideLength, kOffScreen}};
  // Takes the keys by value, so `rise` and `fall` stay as they are for the Slide track. With a
  // height of 300, the rise becomes -700, 318, 300.
  auto shifted = [](std::vector<eng::Keyframe> keys, float by) {
    for (auto& k : keys) k.value += by;
    return keys;
  };
  eng::AnimationClip show{std::string(anims::ShowMenu), kShowLength, false, {}, {}};
  eng::AnimationClip hide{std::string(anims::HideMenu), kHideLength, false, {}, {}};
  for (const char* part : {"Shade", "Slide", "CloseButton"}) {
    show.tracks.push_back({part, P::Active, {{0, 1}}});
    // The parts stay active until the last key; switched off any sooner, the fall and the fade
    // would be cut short.
    hide.tracks.push_back({part, P::Active, {{0, 1}, {kHideLength, 0}}});
  }
  // Full shade comes at 0.2 s, before the card has settled at 0.34 s.
  show.tracks.push_back({"Shade", P::ColorA, {{0, 0}, {0.2f, kPanelShadeOpacity}}});
  show.tracks.push_back({"Slide", P::PositionY, rise});
  show.tracks.push_back({"CloseButton", P::PositionY, shifted(rise, closeButtonY)});
  hide.tracks.push_back({"Shade", P::ColorA, {{0, kPanelShadeOpacity}, {kHideLength, 0}}});
  hide.tracks.push_back({"Slide", P::PositionY, fall});
  hide.tracks.push_back({"CloseButton", P::PositionY, shifted(fall, closeButtonY)});
  // The states are copies of the clips, so every track has to be added before this.
  a->states = {show, hide};
  a->defaultState = std::string(anims::ShowMenu);
  return a;
}

}  // namespace content
