#pragma once
/// The logical screen the game draws on.
namespace eng {

class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  /// Logical canvas size in pixels (540 x 960 unless a Renderer set another).
  int width() const { return _width; }
  int height() const { return _height; }
  /// Set by the Renderer from its canvas size; sizes that are not positive are ignored.
  void SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    _width = width;
    _height = height;
  }

 private:
  int _width = kDefaultWidth;
  int _height = kDefaultHeight;
};

}  // namespace eng
