#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/automation/autoplay.h"
#include "battle/game_manager.h"
#include "harness/game_harness.h"
#include "harness/software_canvas.h"
#include "platform/backend/sdl/sdl_painter.h"
#include "platform/render/retained_painter.h"
#include "platform/render/scene_renderer.h"

namespace md::testing {
namespace {

using Canvas = SoftwareCanvas;

// Pixels that differ between two canvases, and the first of them.
long Differences(const Canvas& a, const Canvas& b, std::span<const engine::PixelBox> skip, int& firstX,
                 int& firstY) {
  long count = 0;
  for (int y = 0; y < a.surface->h; ++y) {
    const auto* rowA = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a.surface->pixels) +
                                                         y * a.surface->pitch);
    const auto* rowB = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b.surface->pixels) +
                                                         y * b.surface->pitch);
    if (std::memcmp(rowA, rowB, static_cast<size_t>(a.surface->w) * 4) == 0) continue;
    for (int x = 0; x < a.surface->w; ++x)
      if ((rowA[x] & 0xffffff) != (rowB[x] & 0xffffff) &&
          std::none_of(skip.begin(), skip.end(),
                       [&](const engine::PixelBox& box) {
                         return x >= box.x && x < box.right() && y >= box.y && y < box.bottom();
                       }) &&
          count++ == 0) {
        firstX = x;
        firstY = y;
      }
  }
  return count;
}

// The game played by autoplay through the lobby, the board and fights, drawn twice each time:
// whole, and redrawn only where it changed over the pixels kept from the last drawn frame. The two
// must match pixel for pixel (a kept pixel that should have changed is a smear on screen).
TEST(RetainedDrawing, KeptPixelsMatchAWholeRedrawThroughAPlayedGame) {
  GameHarness game(4);
  Autoplay player(game.engine(), game.backend());
  game.Boot();
  engine::Log log;
  log.SetEcho(false);
  const engine::Vector2 size = game.backend().ScreenSize();
  Canvas whole(size, log), kept(size, log);
  ASSERT_TRUE(whole.painter && kept.painter) << SDL_GetError();
  engine::RetainedPainter retained(*kept.painter);
  // Redraws everything every frame, as a plain draw would, and notes its stand-ins too.
  engine::RetainedPainter wholeNotes(*whole.painter);
  std::vector<engine::PixelBox> skipped;
  engine::SceneRenderer renderWhole, renderKept;

  // Drawn every few frames (the kept pixels are those of the last frame drawn, however old).
  const long frames = 90 * 60;  // the returning player watches a rewarded advertisement first
  long drawn = 0, partial = 0, fightFrames = 0, standIns = 0;
  double share = 0;
  for (long frame = 0; frame < frames; ++frame) {
    player.BeforeFrame();
    game.engine().Frame(GameHarness::kStep);
    player.AfterFrame();
    const bool fighting = GameManager::instance && GameManager::instance->IsFighting();
    if (frame % (fighting ? 3 : 12) != 0) continue;
    fightFrames += fighting;
    whole.painter->BeginFrame(size);
    wholeNotes.BeginFrame(size, true);
    renderWhole.Render(game.engine(), wholeNotes, size);
    wholeNotes.EndFrame();
    whole.painter->EndFrame();
    kept.painter->BeginFrame(size);
    retained.BeginFrame(size, drawn == 0);
    renderKept.Render(game.engine(), retained, size);
    retained.EndFrame();
    kept.painter->EndFrame();
    SDL_RenderFlush(whole.renderer);
    SDL_RenderFlush(kept.renderer);
    ++drawn;
    long area = 0;
    for (const engine::PixelBox& box : retained.redrawn()) area += box.Area();
    share += static_cast<double>(area) / static_cast<double>(size.x * size.y);
    if (area < static_cast<long>(size.x * size.y)) ++partial;
    // A stand-in (a picture or label borrowed from a nearby size while its own is made) may differ
    // where it shows, for the frame it shows: in either drawing, whose caches fill at their own pace.
    standIns += !retained.standIns().empty();
    skipped.assign(retained.standIns().begin(), retained.standIns().end());
    skipped.insert(skipped.end(), wholeNotes.standIns().begin(), wholeNotes.standIns().end());
    int x = 0, y = 0;
    const long differ = Differences(whole, kept, skipped, x, y);
    ASSERT_EQ(differ, 0) << "frame " << frame << (fighting ? " (fight)" : "") << ": first at " << x << ","
                         << y;
  }
  EXPECT_GT(fightFrames, 100) << "the run reaches a fight";
  // Most frames are drawn in part: otherwise this compares nothing.
  EXPECT_GT(partial, drawn / 2);
  std::printf("%ld frames drawn, %ld in part, %ld with stand-ins, %.0f%% of the screen on average\n", drawn,
              partial, standIns, 100 * share / static_cast<double>(drawn));
}

}  // namespace
}  // namespace md::testing
