#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "frontend/LocalizationText.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Ui.h"

namespace content {

eng::Image* AddBackdropImage(eng::Scene& s, GameObject* background, const char* name, std::string_view sprite) {
  GameObject* o = s.CreateObject(name, background->transform());
  auto* img = o->AddComponent<eng::Image>();
  if (!sprite.empty()) img->sprite = Sprite(sprite);
  eng::Fill(o);
  img->raycastTarget = false;
  img->plainWhenEmpty = false;  // a missing picture shows nothing, not a white sheet
  return img;
}

GameObject* BuildBackdrop(eng::Scene& s, std::string_view sprite) {
  GameObject* canvas = s.CreateObject("BackdropCanvas");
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

eng::Text* Label(eng::Scene& s, GameObject* parent, const char* name, eng::Vector2 size, int fontSize,
                 eng::TextAnchor align) {
  GameObject* o = s.CreateObject(name, parent->transform());
  auto* t = o->AddComponent<eng::Text>();
  t->size = size;
  t->fontSize = fontSize;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

eng::Text* LocalizedLabel(eng::Scene& s, GameObject* parent, const char* name, const char* key, eng::Vector2 size,
                          int fontSize) {
  eng::Text* t = Label(s, parent, name, size, fontSize, eng::TextAnchor::MiddleCenter);
  eng::Set(*t->gameObject()->AddComponent<LocalizationText>(), LocalizationText::keyField, key);
  return t;
}

eng::Image* Picture(eng::Scene& s, GameObject* parent, const char* name, std::string_view sprite, eng::Vector2 size) {
  GameObject* o = s.CreateObject(name, parent->transform());
  auto* img = o->AddComponent<eng::Image>();
  img->sprite = Sprite(sprite);
  img->size = size;
  img->raycastTarget = false;
  return img;
}

eng::Button* RoundButton(eng::Scene& s, GameObject* parent, const char* name, std::string_view face,
                         std::string_view icon, float diameter) {
  eng::Image* look = Picture(s, parent, name, face, {diameter, diameter});
  look->raycastTarget = true;
  // The face's circle sits a little above its centre (its rim below): so does the icon.
  eng::AnchorTo(Picture(s, look->gameObject(), "Icon", icon, {diameter * 0.6f, diameter * 0.6f}), eng::Anchor::Center,
                {0, diameter * 0.05f});
  return look->gameObject()->AddComponent<eng::Button>();
}

}  // namespace content
