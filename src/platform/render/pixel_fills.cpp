#include "platform/render/pixel_fills.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::pixel_fills {
namespace {

// x / 255 rounded, for two channels at once (each product of two bytes plus a byte): with
// t = x + 128 it is (t + (t >> 8)) >> 8, exactly.
uint32_t DividePairs(uint32_t t) {
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

uint32_t Blend(uint32_t pixel, uint32_t pairs, uint32_t green, uint32_t alpha) {
  const uint32_t keep = 255 - alpha;
  const uint32_t rb = DividePairs((pixel & 0x00ff00ffu) * keep + pairs * alpha + 0x00800080u);
  const uint32_t g = DividePairs(((pixel >> 8) & 0xffu) * keep + green * alpha + 0x80u);
  return 0xff000000u | rb | g << 8;
}

}  // namespace

void BlendBox(uint32_t* pixels, int pitch, PixelBox box, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  if (box.Empty() || alpha == 0) return;
  const uint32_t solid = 0xff000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  const uint32_t pairs = uint32_t{r} << 16 | b, green = g;
  for (int y = box.y; y < box.bottom(); ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    if (alpha == 255) {
      std::fill(row + box.x, row + box.right(), solid);
      continue;
    }
    for (int x = box.x; x < box.right(); ++x) row[x] = Blend(row[x], pairs, green, alpha);
  }
}

void BlendRound(uint32_t* pixels, int pitch, PixelBox bounds, Vector2 centre, Vector2 axisX, Vector2 axisY,
                const std::vector<uint8_t>& profile, uint8_t r, uint8_t g, uint8_t b) {
  const float rx = axisX.Length(), ry = axisY.Length();
  if (rx <= 0 || ry <= 0 || profile.empty()) return;
  const float longer = std::max(rx, ry);
  const float reach = static_cast<float>(profile.size()) / kProfileSteps + 1;
  // Unit axes scaled so that a step along either reaches the edge at `longer`.
  const Vector2 ux = axisX * (longer / (rx * rx)), uy = axisY * (longer / (ry * ry));
  const float extentX = std::hypot(axisX.x, axisY.x) * reach / longer;
  const float extentY = std::hypot(axisX.y, axisY.y) * reach / longer;
  const PixelBox box = Intersection(
      bounds,
      {static_cast<int>(std::floor(centre.x - extentX)), static_cast<int>(std::floor(centre.y - extentY)),
       static_cast<int>(std::ceil(2 * extentX)) + 2, static_cast<int>(std::ceil(2 * extentY)) + 2});
  if (box.Empty()) return;
  const uint32_t pairs = uint32_t{r} << 16 | b, green = g;
  const float last = static_cast<float>(profile.size() - 1);
  for (int y = box.y; y < box.bottom(); ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    const float qy = static_cast<float>(y) + 0.5f - centre.y;
    for (int x = box.x; x < box.right(); ++x) {
      const float qx = static_cast<float>(x) + 0.5f - centre.x;
      const float u = qx * ux.x + qy * ux.y, v = qx * uy.x + qy * uy.y;
      const float at = std::sqrt(u * u + v * v) * kProfileSteps;
      if (at >= last) continue;
      const auto i = static_cast<size_t>(at);
      const float t = at - static_cast<float>(i);
      const auto alpha = static_cast<uint32_t>(static_cast<float>(profile[i]) * (1 - t) +
                                               static_cast<float>(profile[i + 1]) * t + 0.5f);
      if (alpha != 0) row[x] = Blend(row[x], pairs, green, alpha);
    }
  }
}

}  // namespace engine::pixel_fills
