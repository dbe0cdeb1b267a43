#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/pixel_box.h"

namespace engine {

// Fills blended straight into opaque 0x??RRGGBB pixels (`pitch` in pixels), inside `bounds`.
namespace pixel_fills {

// One colour over a box: (colour * alpha + pixel * (255 - alpha)) / 255, rounded.
void BlendBox(uint32_t* pixels, int pitch, PixelBox box, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);

// A picture of 0xAARRGGBB pixels (`bgr`: 0xAABBGGRR) tinted by r, g, b and alpha over a box, with
// SDL's software blit's own arithmetic (tint, then opacity, each divided down by 255), so the
// pixels are those of SDL_RenderCopy onto an RGB888 screen to the bit, the unused byte included.
// `picture` is the pixel at the box's corner.
struct Picture {
  const uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  bool bgr = false;
};
void BlendPicture(uint32_t* pixels, int pitch, PixelBox box, Picture picture, uint8_t r, uint8_t g, uint8_t b,
                  uint8_t alpha);

// A round shape's opacity (0..255) by its squared distance from the centre, in pixels along the
// longer axis: alpha[i] at i * step (squared pixels); 0 past the end.
struct RoundProfile {
  static constexpr size_t kRoomForReach = 4096;  // pixels: a glow filling a close-up
  std::vector<uint8_t> alpha;
  float step = 1;

  // `opacity(distance)` in 0..1 out to `reach` pixels, fine enough near the edge to pass for
  // smooth (an eighth of a pixel at `reach`).
  template <class Opacity>
  void Make(float reach, Opacity opacity) {
    step = StepFor(reach);
    const size_t size = SizeFor(reach);
    // Room for rounds as large as a tall screen at once, so that a larger glow allocates nothing.
    if (size > alpha.capacity()) alpha.reserve(std::max<size_t>(size, kRoomForReach * 8));
    alpha.resize(size);
    for (size_t i = 0; i < alpha.size(); ++i) {
      const float value = opacity(std::sqrt(static_cast<float>(i) * step));
      alpha[i] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
    }
  }
  // The table's step and length for a profile made out to `reach`.
  static float StepFor(float reach) { return std::max(reach / 8, 1e-3f); }
  static size_t SizeFor(float reach) { return static_cast<size_t>(reach * reach / StepFor(reach)) + 2; }
};

// A round of these half axes is filled from a profile made out to here: its soft edge, a pixel past
// the longer axis.
inline float RoundFillReach(Vector2 axisX, Vector2 axisY) {
  return std::max(axisX.Length(), axisY.Length()) + 1;
}

// A round shape whose axes are square to each other, of a profile's opacity table (`alpha` at
// `step`).
void BlendRound(uint32_t* pixels, int pitch, PixelBox bounds, Vector2 centre, Vector2 axisX, Vector2 axisY,
                std::span<const uint8_t> alpha, float step, uint8_t r, uint8_t g, uint8_t b);
inline void BlendRound(uint32_t* pixels, int pitch, PixelBox bounds, Vector2 centre, Vector2 axisX,
                       Vector2 axisY, const RoundProfile& profile, uint8_t r, uint8_t g, uint8_t b) {
  BlendRound(pixels, pitch, bounds, centre, axisX, axisY, profile.alpha, profile.step, r, g, b);
}
// How far from its centre a round shape of this profile reaches, in pixels.
float RoundReach(Vector2 axisX, Vector2 axisY, size_t alphaCount, float step);
// The same for a round filled out to RoundFillReach (what the painter draws).
float RoundReach(Vector2 axisX, Vector2 axisY);

}  // namespace pixel_fills
}  // namespace engine
