/*
 * Checks that pixel_fills::BlendPicture gives the same pixels as SDL's software renderer. For each
 * byte order a random picture becomes a texture, and each tint is then drawn twice over one shared
 * background: by SDL into the screen surface and by BlendPicture into a vector. The two results
 * are compared as whole 32-bit words, so a difference of one in a single channel fails the test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/random.h"
#include "platform/render/pixel_fills.h"

namespace engine::testing {
namespace {

struct Tint {
  uint8_t r, g, b, a;
};

// The painter blends a tinted picture into the screen itself instead of SDL's software copy: every
// pixel must come out as SDL's would, or a screenshot changes. Random pixels, each tint SDL tints
// with, both byte orders of a rasterised picture.
TEST(BlendPicture, MatchesSdlsTintedCopyToTheBit) {
  constexpr int kSize = 96;
  // These cover colour and alpha together, alpha alone, colour alone, a colour one step away from
  // no tint, and an alpha of 0, which must leave the background as it was.
  const Tint tints[] = {
      {79, 195, 255, 178}, {255, 255, 255, 200}, {10, 20, 30, 255}, {255, 255, 254, 255}, {255, 255, 255, 0}};
  Random random(11);
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(picture && screen) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    auto* pixels = static_cast<uint32_t*>(picture->pixels);
    // Multiplying by 4 stretches the random range over 32 bits, so the top byte, alpha in both
    // formats, varies fully: 1 << 29 becomes 0x80000003, alpha 128. The two lowest bits are set in
    // each pixel.
    for (int i = 0; i < kSize * kSize; ++i)
      pixels[i] = static_cast<uint32_t>(random.Range(0, 1 << 30)) * 4u + 3;
    std::vector<uint32_t> under(kSize * kSize);
    // The screen format has no alpha, but the comparison includes its unused top byte, so that
    // byte starts from a known 0xff.
    for (uint32_t& p : under) p = 0xff000000u | static_cast<uint32_t>(random.Range(0, 1 << 24));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (const Tint& tint : tints) {
      SCOPED_TRACE(::testing::Message() << SDL_GetPixelFormatName(format) << " tint " << int{tint.r} << ","
                                        << int{tint.g} << "," << int{tint.b} << "," << int{tint.a});
      // The previous tint was blended into this surface, so the background is put back first. One
      // copy suffices only while rows have no padding: 96 pixels of 4 bytes, 384 bytes a row.
      std::memcpy(screen->pixels, under.data(), under.size() * 4);
      SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(texture, tint.a);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      // SDL may queue draw calls; without the flush the surface could be read before the copy
      // reaches it.
      SDL_RenderFlush(renderer);
      std::vector<uint32_t> mine = under;
      pixel_fills::BlendPicture(mine.data(), kSize, {0, 0, kSize, kSize},
                                {pixels, kSize, format == SDL_PIXELFORMAT_ABGR8888}, tint.r, tint.g, tint.b,
                                tint.a);
      const auto* sdl = static_cast<const uint32_t*>(screen->pixels);
      long differ = 0;
      for (int i = 0; i < kSize * kSize; ++i) differ += sdl[i] != mine[static_cast<size_t>(i)];
      EXPECT_EQ(differ, 0);
    }
    // The texture belongs to the renderer and the renderer draws into the screen surface, so they
    // are released in that order.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(picture);
  }
}

}  // namespace
}  // namespace engine::testing
