/*
 * Draws one scene in two ways, by direct calls and through a batch shared between threads, and
 * demands identical pixels for one to four threads. The draws overlap and many are translucent, so
 * the result depends on their order: both drawing functions must issue the same draws, with the
 * same colours and clips, in the same order. A further test gives the batch draws that have
 * nothing to cover.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/pixel_batch.h"
#include "platform/render/pixel_fills.h"
#include "platform/render/shape_layer.h"

namespace engine::testing {
namespace {

constexpr int kWidth = 640, kHeight = 720;
constexpr PixelBox kAll{0, 0, kWidth, kHeight};

// Overlapping translucent and opaque draws, some cut by a clip, most crossing where bands meet:
// enough work that a batch of them is shared between threads.
struct Scene {
  std::vector<Vector2> triangle{{20, 10}, {600, 300}, {40, 700}};
  std::vector<Vector2> diamond{{320, 40}, {600, 360}, {320, 700}, {40, 360}};
  std::vector<Vector2> stroke{{10, 20}, {300, 400}, {630, 710}};
  PixelBox clip{100, 150, 400, 300};
  pixel_fills::RoundProfile glow;

  Scene() {
    // Opacity falls in a straight line from 0.5 at the centre to 0 at distance 300; at 150 it is
    // 0.25.
    glow.Make(301, [](float d) { return d < 300 ? 0.5f * (1 - d / 300) : 0.0f; });
  }
};

std::vector<uint32_t> DrawnOneByOne(const Scene& scene) {
  std::vector<uint32_t> pixels(kWidth * kHeight, 0xff102030u);
  ShapeLayer layer;
  layer.Attach(pixels.data(), kWidth, kAll);
  layer.FillConvex(scene.triangle, {1, 0.5f, 0, 0.6f});
  // The layer takes its clip from the box it is attached with, so it is attached again around the
  // clipped shape; the batch takes a clip with each draw instead.
  layer.Attach(pixels.data(), kWidth, scene.clip);
  layer.FillConvex(scene.diamond, {0, 0.8f, 1, 1});
  layer.Attach(pixels.data(), kWidth, kAll);
  layer.StrokePolyline(scene.stroke, 3, 40, {1, 1, 1, 0.7f});
  // The round and the box go straight into the pixels without the layer, which is attached again
  // for the last shape.
  layer.Detach();
  pixel_fills::BlendRound(pixels.data(), kWidth, kAll, {330, 370}, {280, 0}, {0, 200}, scene.glow, 255, 220,
                          100);
  pixel_fills::BlendBox(pixels.data(), kWidth, {200, 500, 300, 150}, 0, 0, 0, 90);
  layer.Attach(pixels.data(), kWidth, kAll);
  layer.FillConvex(scene.diamond, {0.2f, 0.1f, 0.9f, 0.3f}, {}, 0.5f);
  return pixels;
}

std::vector<uint32_t> DrawnInABatch(const Scene& scene, int threads) {
  std::vector<uint32_t> pixels(kWidth * kHeight, 0xff102030u);
  PixelBatch batch(threads);
  batch.Attach(pixels.data(), kWidth, kAll);
  // Twice, so that a second batch on the same threads is checked too.
  for (int round = 0; round < 2; ++round) {
    // The second round must start from the same background, or its translucent draws would land on
    // the first round's result.
    if (round == 1) std::fill(pixels.begin(), pixels.end(), 0xff102030u);
    batch.Convex(scene.triangle, {1, 0.5f, 0, 0.6f}, kAll);
    batch.Convex(scene.diamond, {0, 0.8f, 1, 1}, scene.clip);
    batch.Stroke(scene.stroke, 3, 40, {1, 1, 1, 0.7f}, kAll);
    batch.Round({330, 370}, {280, 0}, {0, 200}, scene.glow, 255, 220, 100, kAll);
    batch.Box({200, 500, 300, 150}, 0, 0, 0, 90);
    batch.Convex(scene.diamond, {0.2f, 0.1f, 0.9f, 0.3f}, kAll, 0.5f);
    EXPECT_FALSE(batch.empty());
    batch.Run();
    EXPECT_TRUE(batch.empty());
  }
  return pixels;
}

TEST(PixelBatch, BandsOnThreadsDrawTheSamePixelsAsDrawingOneByOne) {
  const Scene scene;
  const std::vector<uint32_t> expected = DrawnOneByOne(scene);
  for (int threads : {1, 2, 3, 4}) {
    const std::vector<uint32_t> drawn = DrawnInABatch(scene, threads);
    // Differing pixels are counted, so a failure reports one number rather than two lists of
    // 460800 pixels.
    size_t differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i];
    EXPECT_EQ(differing, 0u) << threads << " threads";
  }
}

TEST(PixelBatch, KeepsNothingOffItsPixelsOrWithoutThem) {
  std::vector<uint32_t> pixels(kWidth * kHeight, 0xff000000u);
  PixelBatch batch(2);
  const std::vector<Vector2> offScreen{{-500, -500}, {-400, -500}, {-450, -400}};
  batch.Attach(pixels.data(), kWidth, kAll);
  batch.Convex(offScreen, {1, 1, 1, 1}, kAll);
  // The last column is kWidth - 1, so a box starting at kWidth just misses the pixels.
  batch.Box({kWidth, 0, 10, 10}, 255, 255, 255, 255);
  EXPECT_TRUE(batch.empty());
  // With no pixels attached, even a box at the origin is dropped when it is added, and Run has
  // nothing to do.
  batch.Attach(nullptr, 0, {});
  batch.Box({0, 0, 10, 10}, 255, 255, 255, 255);
  EXPECT_TRUE(batch.empty());
  batch.Run();
  EXPECT_EQ(pixels[0], 0xff000000u);
}

}  // namespace
}  // namespace engine::testing
