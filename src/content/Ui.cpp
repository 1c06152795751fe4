#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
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

}  // namespace content
