#include "platform/render/pixel_fills.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine::pixel_fills {
namespace {

uint32_t Blend(uint32_t pixel, uint32_t pairs, uint32_t green, uint32_t alpha) {
  const uint32_t keep = 255 - alpha;
  const uint32_t rb = DividePairs((pixel & 0x00ff00ffu) * keep + pairs * alpha + 0x00800080u);
  const uint32_t g = DividePairs(((pixel >> 8) & 0xffu) * keep + green * alpha + 0x80u);
  return 0xff000000u | rb | g << 8;
}

// Four pixels, or their values, side by side (the compiler's vectors: SSE on x86, NEON on ARM).
using Lanes = float __attribute__((vector_size(16)));
using Indices = int32_t __attribute__((vector_size(16)));
using Pixels = uint32_t __attribute__((vector_size(16)));

// Blend for four pixels at once, each with its own alpha (0 keeps the pixel as it is).
Pixels BlendFour(Pixels pixel, uint32_t pairs, uint32_t green, Pixels alpha) {
  const Pixels keep = 255u - alpha;
  const Pixels rb = DividePairs<Pixels>((pixel & 0x00ff00ffu) * keep + pairs * alpha + 0x00800080u);
  const Pixels g = DividePairs<Pixels>(((pixel >> 8) & 0xffu) * keep + green * alpha + 0x80u);
  return alpha == 0u ? pixel : (0xff000000u | rb | g << 8);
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

void BlendPicture(uint32_t* pixels, int pitch, PixelBox box, Picture picture, uint8_t r, uint8_t g, uint8_t b,
                  uint8_t alpha) {
  const uint32_t red = picture.bgr ? 0 : 16, blue = picture.bgr ? 16 : 0;
  // x / 255 for every product of two bytes, without a division: the loop runs in the compiler's vectors.
  const auto by255 = [](uint32_t x) { return (x + 1 + (x >> 8)) >> 8; };
  for (int y = 0; y < box.height; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(box.y + y) * pitch + box.x;
    const uint32_t* from = picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch;
    // Without a branch: a clear pixel comes out as it was (alpha byte dropped, as the screen's format
    // has none), an opaque one as its tinted colour, both to the bit.
    for (int x = 0; x < box.width; ++x) {
      const uint32_t s = from[x];
      const uint32_t a = by255((s >> 24) * alpha), left = 255 - a;
      const uint32_t sr = by255(by255(((s >> red) & 255) * r) * a);
      const uint32_t sg = by255(by255(((s >> 8) & 255) * g) * a);
      const uint32_t sb = by255(by255(((s >> blue) & 255) * b) * a);
      const uint32_t d = row[x];
      row[x] = (sr + by255(left * ((d >> 16) & 255))) << 16 | (sg + by255(left * ((d >> 8) & 255))) << 8 |
               (sb + by255(left * (d & 255)));
    }
  }
}

float RoundReach(Vector2 axisX, Vector2 axisY, size_t alphaCount, float step) {
  const float rx = axisX.Length(), ry = axisY.Length();
  if (rx <= 0 || ry <= 0 || alphaCount < 2) return 0;
  // Distances are along the longer axis: the shorter one reaches less far.
  return std::sqrt(static_cast<float>(alphaCount - 1) * step);
}

float RoundReach(Vector2 axisX, Vector2 axisY) {
  const float reach = RoundFillReach(axisX, axisY);
  return RoundReach(axisX, axisY, RoundProfile::SizeFor(reach), RoundProfile::StepFor(reach));
}

void BlendRound(uint32_t* pixels, int pitch, PixelBox bounds, Vector2 centre, Vector2 axisX, Vector2 axisY,
                std::span<const uint8_t> alpha, float step, uint8_t r, uint8_t g, uint8_t b) {
  const float rx = axisX.Length(), ry = axisY.Length();
  if (rx <= 0 || ry <= 0 || alpha.size() < 2) return;
  const float longer = std::max(rx, ry);
  const float reachSquared = static_cast<float>(alpha.size() - 1) * step;
  const float reach = std::sqrt(reachSquared);
  // u, v: a pixel's place along either axis, scaled so that both reach the edge at `longer`.
  const Vector2 ux = axisX * (longer / (rx * rx)), uy = axisY * (longer / (ry * ry));
  const float extentX = std::hypot(axisX.x, axisY.x) * reach / longer + 1;
  const float extentY = std::hypot(axisX.y, axisY.y) * reach / longer + 1;
  const PixelBox box = Intersection(
      bounds,
      {static_cast<int>(std::floor(centre.x - extentX)), static_cast<int>(std::floor(centre.y - extentY)),
       static_cast<int>(std::ceil(2 * extentX)) + 2, static_cast<int>(std::ceil(2 * extentY)) + 2});
  if (box.Empty()) return;
  const uint32_t pairs = uint32_t{r} << 16 | b, green = g;
  const float perStep = 1 / step;
  const size_t last = alpha.size() - 1;
  const auto farthest = static_cast<float>(last);  // past it all is clear (and no cast overflows)
  // Along a row u and v change by these per pixel, and the squared distance is a quadratic.
  const float du = ux.x, dv = uy.x, a2 = du * du + dv * dv;
  for (int y = box.y; y < box.bottom(); ++y) {
    const float qy = static_cast<float>(y) + 0.5f - centre.y;
    const float u0 = qy * ux.y, v0 = qy * uy.y;
    // The row's pixels within reach: where (u0 + du q)^2 + (v0 + dv q)^2 <= reach^2.
    const float half = u0 * du + v0 * dv, c = u0 * u0 + v0 * v0 - reachSquared;
    const float discriminant = half * half - a2 * c;
    if (discriminant < 0 || a2 <= 0) continue;
    const float root = std::sqrt(discriminant);
    const float q0 = (-half - root) / a2, q1 = (-half + root) / a2;
    const int from = std::max(box.x, static_cast<int>(std::floor(centre.x + q0 - 0.5f)));
    const int to = std::min(box.right() - 1, static_cast<int>(std::ceil(centre.x + q1 - 0.5f)));
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    // Each pixel's place is worked out from its own x (not summed along the row), so a round
    // cut by a clip draws the same pixels as the whole of it.
    int x = from;
    const Lanes lane{0.5f, 1.5f, 2.5f, 3.5f};
    for (; x + 3 <= to; x += 4) {  // four pixels at a time, the same sums as one by one
      const Lanes qx = static_cast<float>(x) + lane - centre.x;
      const Lanes u = u0 + qx * du, v = v0 + qx * dv;
      Lanes at = (u * u + v * v) * perStep;
      at = at < farthest ? at : farthest;
      const Indices index = __builtin_convertvector(at, Indices);
      Pixels opacity;
      for (int i = 0; i < 4; ++i)
        opacity[i] = static_cast<uint32_t>(index[i]) < last ? alpha[static_cast<size_t>(index[i])] : 0u;
      Pixels four;
      std::memcpy(&four, row + x, sizeof four);
      four = BlendFour(four, pairs, green, opacity);
      std::memcpy(row + x, &four, sizeof four);
    }
    for (; x <= to; ++x) {
      const float qx = static_cast<float>(x) + 0.5f - centre.x;
      const float u = u0 + qx * du, v = v0 + qx * dv;
      const auto at = static_cast<size_t>(std::min((u * u + v * v) * perStep, farthest));
      if (at >= last) continue;
      const uint32_t opacity = alpha[at];
      if (opacity != 0) row[x] = Blend(row[x], pairs, green, opacity);
    }
  }
}

}  // namespace engine::pixel_fills
