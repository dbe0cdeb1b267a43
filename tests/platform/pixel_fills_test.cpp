#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/pixel_fills.h"

namespace engine::testing {
namespace {

constexpr int kSize = 64;

uint32_t Green(uint32_t pixel) {
  return (pixel >> 8) & 0xff;
}

TEST(PixelFills, ABoxBlendsWithTheRendererRoundingAndStaysInside) {
  std::vector<uint32_t> pixels(kSize * kSize, 0xff204060u);
  pixel_fills::BlendBox(pixels.data(), kSize, {8, 8, 16, 16}, 200, 100, 0, 128);
  // (channel * 128 + old * 127) / 255, rounded
  const uint32_t inside = pixels[10 * kSize + 10];
  EXPECT_EQ((inside >> 16) & 0xff, (200u * 128 + 0x20u * 127 + 127) / 255);
  EXPECT_EQ(Green(inside), (100u * 128 + 0x40u * 127 + 127) / 255);
  EXPECT_EQ(inside & 0xff, (0u * 128 + 0x60u * 127 + 127) / 255);
  EXPECT_EQ(pixels[7 * kSize + 10], 0xff204060u);
  EXPECT_EQ(pixels[10 * kSize + 24], 0xff204060u);
  pixel_fills::BlendBox(pixels.data(), kSize, {0, 0, 4, 4}, 1, 2, 3, 255);
  EXPECT_EQ(pixels[0], 0xff010203u) << "opaque: the colour itself";
}

TEST(PixelFills, ARoundFollowsItsProfileAlongBothAxes) {
  std::vector<uint32_t> pixels(kSize * kSize, 0xff000000u);
  pixel_fills::RoundProfile profile;
  profile.Make(21, [](float d) { return d < 20 ? 1.0f : 0.0f; });
  // An ellipse 20 pixels across x and 10 down, in a box that cuts off its left end.
  pixel_fills::BlendRound(pixels.data(), kSize, {16, 0, kSize - 16, kSize}, {32, 32}, {20, 0}, {0, 10},
                          profile, 0, 255, 0);
  const auto at = [&](int x, int y) { return Green(pixels[static_cast<size_t>(y * kSize + x)]); };
  EXPECT_EQ(at(32, 32), 255u);
  EXPECT_EQ(at(50, 32), 255u);
  EXPECT_EQ(at(53, 32), 0u);
  EXPECT_EQ(at(32, 40), 255u);
  EXPECT_EQ(at(32, 44), 0u) << "10 pixels down is the edge";
  EXPECT_EQ(at(15, 32), 0u) << "outside the box";
  EXPECT_EQ(at(16, 32), 255u);
}

TEST(PixelFills, ARoundCutInPiecesDrawsTheSamePixelsAsTheWhole) {
  // A soft, turned ellipse: every pixel's opacity must come from its own place, not from where
  // the piece being drawn starts nor from whether it fell among four drawn at once.
  pixel_fills::RoundProfile profile;
  profile.Make(31, [](float d) { return 0.8f * (1 - d / 31); });
  const Vector2 centre{30.3f, 33.7f}, axisX{26, 12}, axisY{-6, 13};
  std::vector<uint32_t> whole(kSize * kSize, 0xff102030u), pieces = whole;
  pixel_fills::BlendRound(whole.data(), kSize, {0, 0, kSize, kSize}, centre, axisX, axisY, profile, 250, 200,
                          90);
  for (const PixelBox piece : {PixelBox{0, 0, 13, kSize}, PixelBox{13, 0, 30, 40}, PixelBox{13, 40, 30, 24},
                               PixelBox{43, 0, 21, kSize}})
    pixel_fills::BlendRound(pieces.data(), kSize, piece, centre, axisX, axisY, profile, 250, 200, 90);
  EXPECT_EQ(pieces, whole);
  EXPECT_NE(whole[33 * kSize + 30], 0xff102030u) << "the round was drawn";
}

}  // namespace
}  // namespace engine::testing
