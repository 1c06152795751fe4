#pragma once
/// Draws the active scene: the main camera's background, the canvases with a negative sorting
/// order (backdrops), every active SpriteRenderer (by sorting order, then creation order), then the
/// other canvases (by sorting order, then scene order), each one's UI elements in hierarchy order. In a
/// window: a resizable portrait window (540 x 960 by default), letterboxed, F11 and Alt+Enter
/// toggle fullscreen. Headless: nothing is drawn unless a screenshot is asked for; then frames are
/// drawn on a software renderer and the last one is written as a PNG.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Bitmap.h"
#include "platform/render/DrawContext.h"

namespace eng {

struct RendererOptions {
  bool headless = true;
  int width = 540;   // logical size of the canvas
  int height = 960;
  std::string title = "Orvanta";
  /// Where the last frame drawn is written as a PNG at exit; headless runs draw every frame when set.
  std::string screenshotPath{};  // braces: designated initialisers may leave it out without a warning
  /// Sprite resource shown as the window's icon (empty: none).
  std::string icon{};
};

class Renderer final : public EngineSystem {
 public:
  explicit Renderer(RendererOptions options);
  ~Renderer() override;

  /// False when the window could not be made (no display); the reason is logged.
  bool ok() const;
  /// Gives the engine's screen the canvas size.
  void Added() override;
  void BeginFrame() override;
  void Render(Scene& scene) override;
  bool KeepRunning() override;

  /// The drawn frame's pixels as 24-bit RGB at the canvas size, row by row from the top; false when
  /// nothing is drawn. A window's frame is gone once shown, so there the running scene is drawn again.
  bool CaptureRGB(std::vector<unsigned char>& rgb, int& width, int& height);
  /// The running scene's frame as drawn now, at the canvas size, as CaptureRGB gives it; a headless
  /// run that does not draw every frame draws it on the software canvas first.
  bool CaptureFrame(std::vector<unsigned char>& rgb, int& width, int& height);
  /// The running scene's frame as the screen shows it, at its full pixel size: in a window the
  /// letterboxed view as large as it is drawn (1080x1920 in a window of that size), headless the
  /// canvas as CaptureFrame gives it.
  bool CaptureScreen(std::vector<unsigned char>& rgb, int& width, int& height);
  /// Writes the last drawn frame as a PNG; false (and a log line) on failure.
  bool WriteScreenshot(const std::string& path);
  /// Encodes 24-bit RGB pixels as PNG bytes.
  static bool EncodePng(const std::vector<unsigned char>& rgb, int width, int height, std::vector<unsigned char>& png);
  /// Encodes pixels with their alpha as PNG bytes (icons, pictures with see-through parts).
  static bool EncodePng(const Bitmap& pixels, std::vector<unsigned char>& png);
  /// Draws even when headless (a screenshot or a capture is wanted).
  void SetDrawHeadless(bool draw);
  /// While paused, frames are not drawn (the window keeps showing the last one): for frames run
  /// faster than they could be shown.
  void SetPaused(bool paused);
  /// Whether it draws to a window (headless runs have none, and so no letterbox bars).
  bool hasWindow() const;
  /// What the device drawn on counted of the sprites' textures (none before the first frame drawn).
  DrawContext::SpriteCounts spriteCounts() const;
  /// Whether the window fills the screen (F11 or Alt+Enter toggle it).
  bool fullscreen() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng
