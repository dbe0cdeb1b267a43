#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "platform/core/math.h"

namespace engine {

// Whole-pixel rectangle: [x, x + width) by [y, y + height).
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  long Area() const { return Empty() ? 0 : static_cast<long>(width) * height; }
  bool operator==(const PixelBox&) const = default;
};

// x / 255 rounded for two channels packed as 0x00XX00YY, each lane a product of two bytes plus
// 128: (t + (t >> 8)) >> 8, exactly. Blending pixels two channels a multiply rests on it.
// Also for the compiler's vectors of such pixels, lane by lane.
template <class Pair>
Pair DividePairs(Pair t) {
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

inline PixelBox Intersection(PixelBox a, PixelBox b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// The smallest box holding both (an empty one adds nothing).
inline PixelBox Union(PixelBox a, PixelBox b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

inline bool Overlap(PixelBox a, PixelBox b) {
  return !Intersection(a, b).Empty();
}

inline bool Contains(PixelBox outer, PixelBox inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// The whole pixels a float rectangle reaches, grown by `grow`. Values far off any screen are cut to
// a range whose casts to int cannot overflow.
inline PixelBox Reach(float left, float top, float right, float bottom, float grow) {
  const auto low = [grow](float v) {
    return static_cast<int>(std::floor(std::clamp(v - grow, -1e8f, 1e8f)));
  };
  const auto high = [grow](float v) {
    return static_cast<int>(std::ceil(std::clamp(v + grow, -1e8f, 1e8f)));
  };
  const int x0 = low(left), y0 = low(top), x1 = high(right), y1 = high(bottom);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The same around points (empty for none).
inline PixelBox ReachOf(std::span<const Vector2> points, float grow) {
  float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
  for (const Vector2 p : points) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  if (left > right) return {};
  return Reach(left, top, right, bottom, grow);
}

}  // namespace engine
