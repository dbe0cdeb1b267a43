/*
 * Draws into one RGB byte buffer, row after row from the top. Lines and letters are broken into
 * small rectangles, FillRect clips these to the raster, and Blend mixes each pixel into what is
 * already there. Drawing may therefore run over the edges, and the order of calls decides what
 * lies on top.
 */
#include "app/simulate/plot/canvas.h"

#include <algorithm>
#include <cmath>

#include "app/simulate/plot/bitmap_font.h"

namespace md::plot {

// Sizes below 1 become 1, so there is at least one pixel. The buffer's size uses width_ and
// height_, which must stay declared before pixels_ to be set first.
Canvas::Canvas(int width, int height, Rgb background)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3) {
  for (size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = background.r;
    pixels_[i + 1] = background.g;
    pixels_[i + 2] = background.b;
  }
}

Rgb Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

// Pixels outside the raster are ignored. Black at opacity 0.35 over white gives 255 * 0.65 =
// 165.75, rounded to 166.
void Canvas::Blend(int x, int y, Rgb color, float opacity) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  const float a = std::clamp(opacity, 0.0f, 1.0f);
  const auto mix = [a](uint8_t under, uint8_t over) {
    return static_cast<uint8_t>(
        std::lround(static_cast<float>(under) * (1 - a) + static_cast<float>(over) * a));
  };
  pixels_[i] = mix(pixels_[i], color.r);
  pixels_[i + 1] = mix(pixels_[i + 1], color.g);
  pixels_[i + 2] = mix(pixels_[i + 2], color.b);
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, Rgb color, float opacity) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Clipping before the loops keeps a rectangle far larger than the canvas from costing time
  // outside it.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_);
  y1 = std::min(y1, height_);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Blend(x, y, color, opacity);
}

void Canvas::Line(double x0, double y0, double x1, double y1, Rgb color, int thickness) {
  // Stepping along the longer axis leaves no gaps: (0, 0) to (10, 4) takes 10 steps and 11 stamps.
  // A line of no length still stamps its point.
  const double length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int steps = std::max(1, static_cast<int>(std::ceil(length)));
  const int half = (thickness - 1) / 2;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    FillRect(x - half, y - half, x - half + thickness, y - half + thickness, color);
  }
}

void Canvas::Text(int x, int y, const std::string& text, Rgb color, int scale) {
  for (size_t n = 0; n < text.size(); ++n) {
    const uint8_t* rows = BitmapFont::Rows(text[n]);
    const int left = x + static_cast<int>(n) * BitmapFont::kAdvance * scale;
    if (!rows) continue;
    // The leftmost column is the highest of the five bits, so column 0 tests bit 4.
    for (int r = 0; r < BitmapFont::kRows; ++r)
      for (int c = 0; c < BitmapFont::kColumns; ++c)
        if (rows[r] & (1 << (BitmapFont::kColumns - 1 - c)))
          FillRect(left + c * scale, y + r * scale, left + (c + 1) * scale, y + (r + 1) * scale, color);
  }
}

void Canvas::TextUp(int x, int y, const std::string& text, Rgb color, int scale) {
  // Turned a quarter to the left: the text's rows become columns, its start at the bottom.
  const int length = TextWidth(text, scale);
  for (size_t n = 0; n < text.size(); ++n) {
    const uint8_t* rows = BitmapFont::Rows(text[n]);
    if (!rows) continue;
    const int along = static_cast<int>(n) * BitmapFont::kAdvance * scale;
    for (int r = 0; r < BitmapFont::kRows; ++r)
      for (int c = 0; c < BitmapFont::kColumns; ++c)
        if (rows[r] & (1 << (BitmapFont::kColumns - 1 - c))) {
          const int px = x + r * scale;
          // Counting back from the bottom puts the first letter lowest. For one letter at scale 2,
          // length is 10, so column 0 lands at y + 8 and column 4 at y.
          const int py = y + length - along - (c + 1) * scale;
          FillRect(px, py, px + scale, py + scale, color);
        }
  }
}

int Canvas::TextWidth(const std::string& text, int scale) {
  // The space after the last letter is left out: two letters at scale 2 take (2 * 6 - 1) * 2 = 22
  // pixels.
  return text.empty() ? 0 : (static_cast<int>(text.size()) * BitmapFont::kAdvance - 1) * scale;
}

int Canvas::TextHeight(int scale) {
  return BitmapFont::kRows * scale;
}

}  // namespace md::plot
