#include "platform/backend/sdl/viewport.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// The game draws at the output's pixels: on a display with a scale factor a 540 x 960 window has a
// 1080 x 1920 drawable, and the game fills all of it; a pointer in the window's points lands on the
// same spot of the game either way.
TEST(Viewport, DrawsAtTheDrawablesPixelsAndMapsThePointerFromPoints) {
  const struct {
    Vector2 window, output;
    PixelArea viewport;
  } cases[] = {
      {{540, 960}, {540, 960}, {0, 0, 540, 960}},
      {{540, 960}, {1080, 1920}, {0, 0, 1080, 1920}},     // scale 2
      {{540, 960}, {810, 1440}, {0, 0, 810, 1440}},       // scale 1.5
      {{1000, 960}, {2000, 1920}, {460, 0, 1080, 1920}},  // wider than 9:16: bars left and right
      {{540, 1200}, {1080, 2400}, {0, 240, 1080, 1920}},  // taller: bars above and below
  };
  for (const auto& c : cases) {
    const PixelArea area = LetterboxedViewport(static_cast<int>(c.output.x), static_cast<int>(c.output.y));
    EXPECT_EQ(area.x, c.viewport.x) << c.output.x << "x" << c.output.y;
    EXPECT_EQ(area.y, c.viewport.y) << c.output.x << "x" << c.output.y;
    EXPECT_EQ(area.w, c.viewport.w) << c.output.x << "x" << c.output.y;
    EXPECT_EQ(area.h, c.viewport.h) << c.output.x << "x" << c.output.y;
    // The middle of the window is the middle of the game; its top left corner the game's top left.
    const Vector2 middle = WindowPointToViewport(c.window * 0.5f, c.window, c.output, area);
    EXPECT_NEAR(middle.x, static_cast<float>(area.w) / 2, 0.01f);
    EXPECT_NEAR(middle.y, static_cast<float>(area.h) / 2, 0.01f);
    const float scale = c.output.x / c.window.x;
    const Vector2 corner = WindowPointToViewport(
        {static_cast<float>(area.x) / scale, static_cast<float>(area.y) / scale}, c.window, c.output, area);
    EXPECT_NEAR(corner.x, 0, 0.01f);
    EXPECT_NEAR(corner.y, static_cast<float>(area.h), 0.01f);
  }
}

}  // namespace
}  // namespace engine::testing
