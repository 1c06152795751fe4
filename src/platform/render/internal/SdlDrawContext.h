#pragma once
/// Engine-internal: the DrawContext on an SDL renderer. Only the engine's own sources include
/// headers under internal/.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/render/DrawContext.h"

namespace eng {

/// Draws with an SDL renderer it does not own (none: it draws nothing). Destroying it tells the
/// texture caches the device is going (they free their textures while the renderer still exists);
/// the owner destroys the renderer afterwards.
struct SdlDevice;

class SdlDrawContext final : public DrawContext {
 public:
  explicit SdlDrawContext(SDL_Renderer* renderer);
  ~SdlDrawContext() override;

  bool ok() const override { return _renderer != nullptr; }
  void Clear(Color color) override;
  void FillRect(const ScreenRect& rect, Color color) override;
  void FillFan(std::span<const Vector2> points, Color color) override;
  std::unique_ptr<Texture> CreateTexture(int w, int h, std::string_view what) override;
  std::unique_ptr<Texture> CreateTexture(const Bitmap& pixels, std::string_view what) override;
  void DrawTexture(const Texture& texture, const PixelRect* src, const ScreenRect& dst, Color tint, float degrees,
                   Flip flip) override;
  bool BeginWholeTarget() override;
  void EndWholeTarget() override;

 private:
  SDL_Renderer* _renderer;
  // Shared with the textures made here: whether the renderer still exists (a texture freed after
  // it went must not be destroyed again: SDL freed it with the renderer), and the colour and
  // opacity last set on a texture (runs of glyphs from one page in one colour set it once).
  std::shared_ptr<SdlDevice> _state;
  // While the whole target is drawn on: what to put back.
  bool _whole = false;
  Vector2 _savedOrigin;
  float _savedScale = 1;
  int _viewW = 0, _viewH = 0;
  // Scratch for fans, kept between calls.
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
};

}  // namespace eng
