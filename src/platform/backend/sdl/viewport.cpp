/*
 * Fits the 9:16 game area into the output and maps window points into it.
 */
#include "platform/backend/sdl/viewport.h"

#include <algorithm>

namespace engine {
namespace {

constexpr float kAspect = 9.0f / 16.0f;

}  // namespace

PixelArea LetterboxedViewport(int outputW, int outputH) {
  const int w = std::max(1, outputW), h = std::max(1, outputH);
  int vw = w, vh = h;
  // Too wide: 1920 x 1080 gives 1080 * 0.5625 = 607.5, rounded to 608, with x = 656.
  if (static_cast<float>(w) / static_cast<float>(h) > kAspect)
    vw = std::max(1, static_cast<int>(static_cast<float>(h) * kAspect + 0.5f));
  else
    vh = std::max(1, static_cast<int>(static_cast<float>(w) / kAspect + 0.5f));
  return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Vector2 WindowPointToViewport(Vector2 point, Vector2 windowSize, Vector2 outputSize,
                              const PixelArea& viewport) {
  const float px = point.x * outputSize.x / std::max(1.0f, windowSize.x);
  const float py = point.y * outputSize.y / std::max(1.0f, windowSize.y);
  // Flips y by measuring up from the viewport's bottom edge; points on the black bars fall outside
  // the viewport's range.
  return {px - static_cast<float>(viewport.x), static_cast<float>(viewport.y + viewport.h) - py};
}

}  // namespace engine
