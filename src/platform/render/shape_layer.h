#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/pixel_box.h"

namespace engine {

// Convex shapes rasterised on the CPU into premultiplied 0xAARRGGBB pixels, each blended over the
// ones before, their edges smoothed over a pixel. A run of shapes then reaches the screen as one picture
// blended once, instead of triangle by triangle (which a software renderer pays for per triangle's bounding
// box).
class ShapeLayer {
 public:
  ShapeLayer();

  // The pixels to draw into (`pitch` in pixels) and the part of them that may be touched.
  void Attach(uint32_t* pixels, int pitch, PixelBox bounds);
  void Detach() { pixels_ = nullptr; }
  bool attached() const { return pixels_ != nullptr; }

  // The soft edge is a pixel wide, centred on the outline moved out by `grow` pixels. `hardEdges`:
  // per edge (from point i to i + 1), true for a sharp cut at the outline (where a stroke's pieces
  // meet, and its ends). Empty: every edge soft.
  void FillConvex(std::span<const Vector2> points, Color color, std::span<const bool> hardEdges = {},
                  float grow = 0);
  // A stroke whose width changes evenly from the first point to the last, as quads meeting edge to
  // edge: solid across its width, fading out over the pixel beyond either side.
  void StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth, Color color);

  // What has been drawn into since the last Take (empty when nothing).
  PixelBox dirty() const { return dirty_; }
  // Turns the dirty pixels into straight (not premultiplied) alpha for blending, and forgets them.
  PixelBox Take();
  // Clears `box` to transparent.
  void ClearBox(PixelBox box);

 private:
  // d = nx * x + ny * y - c: how far a point lies outside an edge, in pixels.
  struct Plane {
    float nx, ny, c;
    bool hard;
  };

  uint32_t* pixels_ = nullptr;
  int pitch_ = 0;
  PixelBox bounds_;
  PixelBox dirty_;
  std::vector<Plane> planes_;  // reused from shape to shape
  // A level edge: the row is out where d = ny * y - c passes `outer` (in its soft band past `inner`).
  struct Level {
    float ny, c, outer, inner;
  };
  // Any other edge: the x at which d reaches the outer (inner) bound on a row, outer + slope * y.
  struct Limit {
    float outer, inner, slope;
  };
  std::vector<Level> level_;
  std::vector<Limit> right_, left_;
  std::vector<const Plane*> near_;
  std::vector<uint8_t> straight_;  // un-premultiplying, by alpha and channel
};

}  // namespace engine
