#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/backend/sdl/round_pictures.h"

namespace engine::testing {
namespace {

// Every pixel of a round picture is its opacity at the pixel's distance from the middle (the
// picture is worked out a quarter at a time and mirrored).
TEST(RoundPictures, EveryPixelIsTheOpacityAtItsDistance) {
  for (const int radius : {1, 7, 30}) {
    SCOPED_TRACE(radius);
    const float layer = 0.2f, r = static_cast<float>(radius);
    SDL_Surface* glow = MakeGlowPicture(radius, layer);
    SDL_Surface* disc = MakeDiscPicture(radius);
    ASSERT_TRUE(glow && disc) << SDL_GetError();
    const int size = RoundPictureSize(radius);
    ASSERT_EQ(glow->w, size);
    const float centre = static_cast<float>(size) / 2;
    long wrong = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(y) + 0.5f - centre;
        const float d = std::sqrt(dx * dx + dy * dy);
        const auto alpha = [&](SDL_Surface* s) {
          return static_cast<long>(
              reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >>
              24);
        };
        wrong += alpha(glow) != std::lround(std::clamp(GlowOpacity(d, r, layer), 0.0f, 1.0f) * 255);
        wrong += alpha(disc) != std::lround(std::clamp(DiscOpacity(d, r), 0.0f, 1.0f) * 255);
      }
    EXPECT_EQ(wrong, 0);
    SDL_FreeSurface(glow);
    SDL_FreeSurface(disc);
  }
}

}  // namespace
}  // namespace engine::testing
