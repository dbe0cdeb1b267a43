#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backend/sdl/prerendered_raster.h"

namespace engine::testing {
namespace {

SDL_Surface* Loaded(const std::string& path) {
  SDL_Surface* file = IMG_Load(path.c_str());
  if (!file) return nullptr;
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(file);
  return pixels;
}

long RowsDiffering(SDL_Surface* a, SDL_Surface* b) {
  long rows = 0;
  for (int y = 0; y < a->h; ++y)
    rows += std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0;
  return rows;
}

// The build's smaller rasters (the default window's size, decoded at start-up) hold the pixels the
// game would get by scaling the full raster itself, so a window of that size looks the same either way.
TEST(PrerenderedRaster, SmallerSizeIsTheFullRasterScaledAsTheGameScalesIt) {
  for (const char* picture :
       {"art/lobby/background_0.svg", "art/lobby/background_1.svg", "art/lobby/background_2.svg"}) {
    SCOPED_TRACE(picture);
    const std::string full = std::string(MD_PRERENDERED_DIR) + "/" + picture + ".png";
    SDL_Surface* raster = IMG_Load(full.c_str());
    ASSERT_NE(raster, nullptr) << IMG_GetError();
    SDL_Surface* scaled = FitDown(raster, 540, 960);
    SDL_FreeSurface(raster);
    ASSERT_NE(scaled, nullptr);
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(scaled, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(scaled);
    SDL_Surface* made = Loaded(SizedRaster(full, 540, 960));
    ASSERT_NE(made, nullptr) << "no " << SizedRaster(full, 540, 960);
    ASSERT_EQ(made->w, 540);
    ASSERT_EQ(made->h, 960);
    EXPECT_EQ(RowsDiffering(made, expected), 0);
    SDL_FreeSurface(made);
    SDL_FreeSurface(expected);
  }
}

}  // namespace
}  // namespace engine::testing
