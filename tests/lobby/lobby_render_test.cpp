/*
 * Boots the lobby on an offscreen software backend, steps it a sixtieth of a second at a time and
 * judges the loading bar and the play button by the colours of drawn pixels. A picture goes
 * through a file: the backend is asked for a screenshot, one frame is run, and the PNG is loaded
 * back. The scene tells where an element lies on the screen, and the colour tests decide whether
 * it was drawn there.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "lobby/loading_panel.h"
#include "lobby/lobby_ui.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/render/scene_renderer.h"
#include "scenes/scenes.h"

namespace md::testing {
namespace {

// The lobby drawn by the real renderer through SDL's offscreen driver, read back from PNG files.
class LobbyRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SdlBackendOptions options;
    options.offscreen = true;
    options.software = true;
    options.width = 540;
    options.height = 960;
    options.contentFolder = MD_SOURCE_CONTENT_DIR;
    std::string error;
    backend = engine::SdlBackend::Create(options, startupLog, &error);
    ASSERT_TRUE(backend) << error;
    engine::EngineConfig config;
    config.seed = 9;
    config.dataFolder = folder.path();
    config.contentFolder = MD_SOURCE_CONTENT_DIR;
    config.logToStderr = false;
    game = std::make_unique<engine::Engine>(*backend, config);
    scenes::RegisterScenes(*game);
    game->Boot(scenes::kLobbyScene);
  }
  // The engine was built on a reference to the backend, so it has to go first.
  void TearDown() override {
    game.reset();
    backend.reset();
  }

  // Owns the loaded surface and frees it, also when loading failed, since SDL_FreeSurface accepts
  // null.
  struct Picture {
    SDL_Surface* surface = nullptr;
    ~Picture() { SDL_FreeSurface(surface); }
    SDL_Color At(int x, int y) const {
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      Uint32 pixel = 0;
      // Copies only the pixel's own bytes, for example three or four, which avoids an unaligned
      // read; the rest of the word stays zero.
      std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
      SDL_Color c;
      SDL_GetRGBA(pixel, surface->format, &c.r, &c.g, &c.b, &c.a);
      return c;
    }
  };

  // Uses up one frame of the game itself, which a test has to count among those it steps.
  std::unique_ptr<Picture> Shoot(const std::string& name) {
    const std::string path = folder.File(name);
    backend->RequestScreenshot(path, nullptr);
    game->Frame(1.0 / 60.0);
    auto picture = std::make_unique<Picture>();
    picture->surface = IMG_Load(path.c_str());
    EXPECT_NE(picture->surface, nullptr) << IMG_GetError();
    return picture;
  }
  engine::PixelRect RectOf(const char* name) {
    engine::PixelRect rect;
    EXPECT_TRUE(engine::SceneRenderer::ElementRect(*game, *game->Find(name), backend->ScreenSize(), rect))
        << name;
    return rect;
  }
  // The bar's fill is golden, its empty track near black.
  static bool Golden(SDL_Color c) { return c.r > 200 && c.g > 110 && c.b < 200; }
  // The play button's face is orange.
  static bool Orange(SDL_Color c) { return c.r > 200 && c.g > 60 && c.g < 200 && c.b < 110; }

  // Pixels along the middle row of the fill that show it.
  int FilledWidth(const Picture& picture) {
    const engine::PixelRect fill = RectOf("fillBar/fill");
    const int y = static_cast<int>(fill.y + fill.height / 2);
    int count = 0;
    for (int x = static_cast<int>(fill.x); x < static_cast<int>(fill.x + fill.width); ++x)
      if (Golden(picture.At(x, y))) ++count;
    return count;
  }
  // Samples seven points, from one eighth to seven eighths of the width: a button 160 pixels wide
  // is read at offsets 20, 40 and so on to 140. Six must be orange, so one may miss.
  bool PlayButtonDrawn(const Picture& picture) {
    const engine::PixelRect button = RectOf("playGameButton");
    int hits = 0;
    for (int i = 1; i < 8; ++i)
      if (Orange(picture.At(static_cast<int>(button.x + button.width * static_cast<float>(i) / 8),
                            static_cast<int>(button.y + button.height * 0.7f))))
        ++hits;
    return hits >= 6;
  }
  std::string LabelText() { return game->Find("loadingText")->GetComponent<engine::Text>()->text; }

  TempFolder folder;
  engine::Log startupLog;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<engine::Engine> game;
};

TEST_F(LobbyRenderTest, BarFillsThenThePlayButtonAppears) {
  // With the frame each shot takes, the pictures show frames 19, 50 and 171, or about 0.3, 0.8 and
  // 2.9 seconds.
  for (int i = 0; i < 18; ++i) game->Frame(1.0 / 60.0);
  const auto early = Shoot("early.png");
  for (int i = 0; i < 30; ++i) game->Frame(1.0 / 60.0);
  const auto later = Shoot("later.png");
  for (int i = 0; i < 120; ++i) game->Frame(1.0 / 60.0);
  const std::string endText = LabelText();
  const auto end = Shoot("end.png");

  const int barWidth = static_cast<int>(RectOf("fillBar/fill").width);
  // All three are measured after the last frame, against the same rectangle, so the widths can be
  // compared.
  const int w0 = FilledWidth(*early), w1 = FilledWidth(*later), w2 = FilledWidth(*end);
  EXPECT_GT(w0, 0);
  EXPECT_GT(w1, w0);
  EXPECT_GT(w2, w1);
  EXPECT_GT(w2, barWidth * 9 / 10) << "a full bar spans the track";
  EXPECT_FALSE(PlayButtonDrawn(*early));
  EXPECT_FALSE(PlayButtonDrawn(*later));
  EXPECT_TRUE(PlayButtonDrawn(*end));
  EXPECT_EQ(endText, "100%");
}

}  // namespace
}  // namespace md::testing
