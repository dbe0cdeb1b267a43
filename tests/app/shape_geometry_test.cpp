#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/automation/autoplay.h"
#include "battle/game_manager.h"
#include "harness/game_harness.h"
#include "harness/software_canvas.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/sdl_painter.h"
#include "platform/render/scene_renderer.h"

namespace md::testing {
namespace {

// One SDL software renderer drawing into memory, its shapes rasterised straight into the pixels
// (the software path) or sent as triangles (the GPU path, which SDL's software renderer draws too).
struct Canvas : SoftwareCanvas {
  engine::SceneRenderer scene;

  Canvas(engine::Vector2 size, bool geometry, engine::Log& log) : SoftwareCanvas(size, log) {
    if (!painter) return;
    painter->SetExactSizes(true);
    painter->SetShapeGeometry(geometry);
  }

  void Draw(engine::Engine& engine) {
    const engine::Vector2 size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    painter->BeginFrame(size);
    scene.Render(engine, *painter, size);
    painter->EndFrame();
    SDL_RenderFlush(renderer);
  }
  uint32_t Pixel(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                             y * surface->pitch)[x];
  }
};

// How far apart two drawings are: the mean over pixels of the largest channel difference (0-255),
// and that mean over the most different block of pixels.
struct Difference {
  double mean = 0;
  double worstBlock = 0;
  int blockX = 0, blockY = 0;
};

constexpr int kBlock = 16;
constexpr double kMeanAtMost = 1.5, kBlockAtMost = 40;

Difference Compare(const Canvas& a, const Canvas& b) {
  Difference d;
  const int w = a.surface->w, h = a.surface->h;
  double total = 0;
  for (int by = 0; by < h; by += kBlock)
    for (int bx = 0; bx < w; bx += kBlock) {
      double block = 0;
      int count = 0;
      for (int y = by; y < std::min(h, by + kBlock); ++y)
        for (int x = bx; x < std::min(w, bx + kBlock); ++x, ++count) {
          const uint32_t p = a.Pixel(x, y), q = b.Pixel(x, y);
          int most = 0;
          for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xff) -
                                           static_cast<int>((q >> shift) & 0xff)));
          block += most;
        }
      total += block;
      if (block / count > d.worstBlock) d = {0, block / count, bx, by};
    }
  d.mean = total / (static_cast<double>(w) * h);
  return d;
}

// Screens drawn both ways: the look is the same within a pixel's soft edge, nowhere a shape missing
// or out of place. (The drawings are written beside the test's temporary files to be looked at.)
TEST(ShapeGeometry, TrianglesLookAsTheRasterisedShapes) {
  GameHarness game(4);
  Autoplay player(game.engine(), game.backend());
  game.Boot();
  engine::Log log;
  log.SetEcho(false);
  const engine::Vector2 size = game.backend().ScreenSize();
  Canvas software(size, false, log), triangles(size, true, log);
  ASSERT_TRUE(software.painter && triangles.painter) << SDL_GetError();
  const auto play = [&](const std::function<bool()>& until, long frames) {
    for (long i = 0; i < frames && !until(); ++i) {
      player.BeforeFrame();
      game.engine().Frame(GameHarness::kStep);
      player.AfterFrame();
    }
    return until();
  };
  const auto onBoard = [] { return GameManager::instance && !GameManager::instance->IsFighting(); };
  const auto fighting = [] { return GameManager::instance && GameManager::instance->IsFighting(); };
  struct Screen {
    const char* name;
    std::function<bool()> reached;
    long settle;  // frames after it is reached
  };
  const Screen screens[] = {{"lobby", [] { return true; }, 120},
                            {"board", onBoard, 90},
                            {"fight", fighting, 150},
                            {"later-fight", fighting, 120}};
  for (const Screen& screen : screens) {
    ASSERT_TRUE(play(screen.reached, 60 * 120)) << screen.name << " never came";
    play([] { return false; }, screen.settle);
    software.Draw(game.engine());
    triangles.Draw(game.engine());
    EXPECT_FALSE(software.painter->shapeGeometry());
    const Difference d = Compare(software, triangles);
    for (const auto& [canvas, kind] : {std::pair{&software, "cpu"}, std::pair{&triangles, "gpu"}}) {
      const std::string path = ::testing::TempDir() + "shape-geometry-" + screen.name + "-" + kind + ".png";
      std::string error;
      EXPECT_TRUE(engine::WritePngFile(canvas->surface, path, error)) << error;
    }
    std::printf("%s: mean difference %.3f, worst %dx%d block %.2f at %d,%d\n", screen.name, d.mean, kBlock,
                kBlock, d.worstBlock, d.blockX, d.blockY);
    // SDL's software renderer puts every vertex on a whole pixel (a GPU does not), which moves
    // soft edges by up to a pixel: the edges differ, a shape missing or misplaced differs by far more.
    EXPECT_LT(d.mean, kMeanAtMost) << screen.name;
    EXPECT_LT(d.worstBlock, kBlockAtMost) << screen.name << " differs at " << d.blockX << "," << d.blockY;
  }
}

}  // namespace
}  // namespace md::testing
