/*
 * Draws polygons and strokes into a small buffer through a shape layer and reads back the pixels.
 * Drawing widens the layer's dirty box; Take hands that box over and leaves it empty, and ClearBox
 * wipes the pixels in it for the next shape. Edge pixels are checked with a small tolerance, since
 * they hold partial coverage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/shape_layer.h"

namespace engine::testing {
namespace {

class ShapeLayerTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;
  ShapeLayerTest() { layer.Attach(pixels.data(), kSize, {0, 0, kSize, kSize}); }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * kSize + x)]; }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }

  // The layer draws through a pointer to these pixels, so the vector must not be resized while it
  // is attached.
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kSize * kSize, 0);
  ShapeLayer layer;
};

TEST_F(ShapeLayerTest, FillsInsideAndSmoothsTheEdgeOverAPixel) {
  // Either winding: a square from (10.5, 10.5) to (30.5, 30.5).
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    std::vector<Vector2> square{{10.5f, 10.5f}, {30.5f, 10.5f}, {30.5f, 30.5f}, {10.5f, 30.5f}};
    if (reversed) square = {square[3], square[2], square[1], square[0]};
    layer.FillConvex(square, {1, 0, 0, 1});
    EXPECT_EQ(At(20, 20), 0xffff0000u);
    EXPECT_EQ(Alpha(5, 20), 0);
    EXPECT_EQ(Alpha(35, 20), 0);
    // Pixel 10 is half covered: its centre sits on the edge.
    EXPECT_NEAR(Alpha(10, 20), 128, 2);
    EXPECT_NEAR(Alpha(30, 20), 128, 2);
    const PixelBox box = layer.Take();
    EXPECT_EQ(box.x, 10);
    // Columns 10 to 30 are touched, the half covered ones at both ends included.
    EXPECT_EQ(box.width, 21);
    // Wiping the box gives the second winding an empty buffer, so the two do not blend.
    layer.ClearBox(box);
    EXPECT_EQ(At(20, 20), 0u);
  }
}

TEST_F(ShapeLayerTest, TranslucentShapesBlendAndComeOutStraight) {
  const Vector2 square[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  layer.FillConvex(square, {0, 0, 1, 0.5f});
  layer.FillConvex(square, {1, 0, 0, 0.5f});
  const PixelBox box = layer.Take();
  EXPECT_FALSE(box.Empty());
  // Red at half over blue at half: 75% opaque, two thirds red, a third blue.
  const uint32_t p = At(20, 20);
  // Opacity is 0.5 + 0.5 * 0.5 = 0.75, or 191 of 255. Straight colour is divided by it: red 0.5 /
  // 0.75 gives 170 and blue 0.25 / 0.75 gives 85.
  EXPECT_NEAR(static_cast<int>(p >> 24), 191, 2);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 170, 2);
  EXPECT_NEAR(static_cast<int>(p & 0xff), 85, 2);
  EXPECT_TRUE(layer.dirty().Empty());
}

TEST_F(ShapeLayerTest, AStrokesPiecesMeetWithoutASeam) {
  // A bent translucent stroke: where its pieces meet, nothing is blended twice.
  const Vector2 bend[] = {{8, 30}, {30, 30}, {50, 12}};
  layer.StrokePolyline(bend, 10, 10, {1, 1, 1, 0.5f});
  // The bend is at x = 30; a pixel blended twice there would read about 191.
  for (const int x : {12, 20, 28, 29, 30, 31, 32}) EXPECT_NEAR(Alpha(x, 30), 128, 2) << x;
  EXPECT_EQ(Alpha(20, 40), 0);
}

TEST_F(ShapeLayerTest, AStrokeIsSolidAcrossItsWidthAndFadesBeyond) {
  const Vector2 line[] = {{8, 30}, {50, 30}, {56, 30}};
  layer.StrokePolyline(line, 10, 10, {1, 1, 1, 1});
  // A width of 10 about y = 30 covers 25 to 35. The centres of rows 25 and 34 lie inside, and the
  // fade is over within a pixel of the side, so row 23, 1.5 beyond, stays empty.
  EXPECT_EQ(Alpha(20, 25), 255);
  EXPECT_EQ(Alpha(20, 34), 255);
  EXPECT_NEAR(Alpha(20, 24), 128, 2);  // its centre half a pixel beyond the side
  EXPECT_NEAR(Alpha(20, 35), 128, 2);
  EXPECT_EQ(Alpha(20, 23), 0);
  EXPECT_EQ(Alpha(7, 30), 0) << "the ends are cut square";
  EXPECT_EQ(Alpha(50, 30), 255) << "pieces meet without a gap";
}

TEST_F(ShapeLayerTest, StaysInsideItsBounds) {
  // Attaching again narrows the bounds to columns and rows 16 to 31, though the shape covers the
  // whole buffer.
  layer.Attach(pixels.data(), kSize, {16, 16, 16, 16});
  const Vector2 big[] = {{-100, -100}, {200, -100}, {200, 200}, {-100, 200}};
  layer.FillConvex(big, {1, 1, 1, 1});
  const PixelBox box = layer.dirty();
  EXPECT_EQ(box.x, 16);
  EXPECT_EQ(box.width, 16);
  EXPECT_EQ(Alpha(15, 20), 0);
  EXPECT_EQ(Alpha(16, 16), 255);
  EXPECT_EQ(Alpha(32, 20), 0);
}

}  // namespace
}  // namespace engine::testing
