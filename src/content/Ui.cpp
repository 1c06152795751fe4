#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Ui.h"

namespace content {

GameObject* BuildBackdrop(eng::Scene& s, std::string_view sprite) {
  GameObject* canvas = s.CreateObject("BackdropCanvas");
  canvas->AddComponent<eng::Canvas>()->sortingOrder = -1;
  GameObject* image = s.CreateObject("Backdrop", canvas->transform());
  image->transform()->SetLocalPosition({eng::Screen::width() / 2.0f, eng::Screen::height() / 2.0f, 0});
  auto* img = image->AddComponent<eng::Image>();
  img->sprite = Sprite(sprite);
  img->size = {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())};
  img->raycastTarget = false;
  return image;
}

GameObject* BuildCanvas(eng::Scene& s) {
  GameObject* canvas = s.CreateObject(std::string(objects::Canvas));
  canvas->AddComponent<eng::Canvas>();
  return canvas;
}

}  // namespace content
