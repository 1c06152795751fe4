#pragma once
/// Draws the active scene: the main camera's background, every active SpriteRenderer (by sorting
/// order, then creation order), then each active Canvas's UI elements in hierarchy order. In a
/// window: a resizable portrait window (540 x 960 by default), letterboxed, F11 and Alt+Enter
/// toggle fullscreen. Headless: nothing is drawn unless a screenshot is asked for; then frames are
/// drawn on a software renderer and the last one is written as a PNG.
#include <memory>
#include <string>
#include <vector>

#include "Engine.h"

namespace eng {

struct RendererOptions {
  bool headless = true;
  int width = 540;   // logical size of the canvas
  int height = 960;
  std::string title = "Orvanta";
  /// Headless: write the last frame drawn here at exit (or when WriteScreenshot is called).
  std::string screenshotPath;
};

class Renderer final : public EngineSystem {
 public:
  explicit Renderer(RendererOptions options);
  ~Renderer() override;

  /// False when the window could not be made (no display); the reason is logged.
  bool ok() const;
  void BeginFrame() override;
  void Render(Scene& scene) override;
  bool KeepRunning() override;

  /// The drawn frame's pixels as 24-bit RGB, row by row from the top; false when nothing is drawn.
  bool CaptureRGB(std::vector<unsigned char>& rgb, int& width, int& height);
  /// Writes the last drawn frame as a PNG; false (and a log line) on failure.
  bool WriteScreenshot(const std::string& path);
  /// Encodes 24-bit RGB pixels as PNG bytes.
  static bool EncodePng(const std::vector<unsigned char>& rgb, int width, int height, std::vector<unsigned char>& png);
  /// Draws even when headless (a screenshot or a capture is wanted).
  void SetDrawHeadless(bool draw);

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng
