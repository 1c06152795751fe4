// orv_icon_png: rasterises an SVG picture to a square PNG with the game's own rasteriser, so the
// desktop's bitmap icon is drawn exactly as the game draws its sprites. Used by the build.
//   orv_icon_png IN.svg OUT.png SIZE
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

int main(int argc, char** argv) {
  int size = 0;
  const std::string sizeText = argc == 4 ? argv[3] : "";
  auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (argc != 4 || ec != std::errc() || end != sizeText.data() + sizeText.size() || size <= 0 || size > 4096) {
    std::fputs("usage: orv_icon_png IN.svg OUT.png SIZE\n", stderr);
    return 2;
  }
  auto sprite = eng::Sprite::LoadFile(argv[1]);
  if (!sprite) {
    std::fprintf(stderr, "orv_icon_png: cannot read the picture %s\n", argv[1]);
    return 1;
  }
  const eng::Bitmap pixels = sprite->Rasterise(size, size);
  std::vector<unsigned char> png;
  if (pixels.empty() || !eng::Renderer::EncodePng(pixels, png)) {
    std::fprintf(stderr, "orv_icon_png: cannot rasterise %s at %d x %d\n", argv[1], size, size);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "orv_icon_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
