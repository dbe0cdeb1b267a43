#pragma once

#include "platform/core/math.h"

namespace engine {

// Where the game draws in a window's output: SDL's drawable, which a display with a scale factor makes
// larger than the window's size in points, so the game draws (and its text is rasterised) at the
// display's own pixels.
struct PixelArea {
  int x = 0, y = 0, w = 1, h = 1;
};

// The largest 9:16 area of an output of `outputW` x `outputH` pixels, centred; the rest stays black.
PixelArea LetterboxedViewport(int outputW, int outputH);
// A point in window coordinates (points, y down, as SDL reports the pointer) in the game's screen
// space: pixels of `viewport`, origin at its lower left, y up.
Vector2 WindowPointToViewport(Vector2 point, Vector2 windowSize, Vector2 outputSize,
                              const PixelArea& viewport);

}  // namespace engine
