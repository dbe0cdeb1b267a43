#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace md::plot {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// An RGB raster for plots: rectangles, lines and bitmap-font text, blended by an opacity.
class Canvas {
 public:
  Canvas(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // rows top first, RGB
  Rgb At(int x, int y) const;

  void Blend(int x, int y, Rgb color, float opacity = 1);
  // The pixels from (x0, y0) up to but not including (x1, y1), in either order.
  void FillRect(int x0, int y0, int x1, int y1, Rgb color, float opacity = 1);
  void Line(double x0, double y0, double x1, double y1, Rgb color, int thickness = 1);
  // Text with its top left at (x, y); scale multiplies the 5 x 7 font.
  void Text(int x, int y, const std::string& text, Rgb color, int scale = 2);
  // Text read bottom to top, its top left (as seen turned) at (x, y): for a vertical axis title.
  void TextUp(int x, int y, const std::string& text, Rgb color, int scale = 2);
  static int TextWidth(const std::string& text, int scale = 2);
  static int TextHeight(int scale = 2);

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace md::plot
