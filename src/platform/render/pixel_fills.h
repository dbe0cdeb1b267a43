#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/pixel_box.h"

namespace engine {

// Fills blended straight into opaque 0x??RRGGBB pixels (`pitch` in pixels), inside `bounds`.
namespace pixel_fills {

// One colour over a box: (colour * alpha + pixel * (255 - alpha)) / 255, rounded.
void BlendBox(uint32_t* pixels, int pitch, PixelBox box, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);

// A round shape: its opacity by distance from the centre, in pixels along the longer axis, is
// `profile[i]` (0..255) at distance i / kProfileSteps, and 0 beyond the table. The axes must be
// square to each other.
constexpr int kProfileSteps = 4;
void BlendRound(uint32_t* pixels, int pitch, PixelBox bounds, Vector2 centre, Vector2 axisX, Vector2 axisY,
                const std::vector<uint8_t>& profile, uint8_t r, uint8_t g, uint8_t b);

}  // namespace pixel_fills
}  // namespace engine
