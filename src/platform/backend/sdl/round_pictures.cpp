#include "platform/backend/sdl/round_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr int kGlowLayers = 12;

// Coverage of a disc smoothed over the pixel across its edge.
float Disc(float distance, float radius) {
  // For a radius of 10, a distance of 9.5 gives 1, 10 gives 0.5 and 10.5 gives 0.
  return std::clamp(radius + 0.5f - distance, 0.0f, 1.0f);
}

template <class AlphaAt>
SDL_Surface* Make(int radius, AlphaAt alphaAt) {
  const int size = RoundPictureSize(radius);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  // The size is even and the round symmetric about the middle: a quarter is worked out (a large
  // glow is made mid-fight, on the main thread) and mirrored, to the same pixels.
  const int half = size / 2;
  const float centre = static_cast<float>(half);
  const auto rowAt = [surface](int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
  };
  for (int y = 0; y < half; ++y) {
    uint32_t* row = rowAt(y);
    for (int x = 0; x < half; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(y) + 0.5f - centre;
      const float alpha = alphaAt(std::sqrt(dx * dx + dy * dy));
      const auto a = static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
      row[x] = row[size - 1 - x] = (a << 24) | 0xffffffu;
    }
    std::memcpy(rowAt(size - 1 - y), row, static_cast<size_t>(size) * sizeof(uint32_t));
  }
  return surface;
}

}  // namespace

int RoundPictureSize(int radius) {
  // Two spare pixels on each side leave room for the smoothed edge: a radius of 10 gives 24.
  return 2 * (radius + 2);
}

float DiscOpacity(float distance, float radius) {
  return Disc(distance, radius);
}

float GlowOpacity(float distance, float radius, float layer) {
  float through = 1;  // what shows of the ground through every layer above it
  for (int k = 0; k < kGlowLayers; ++k)
    through *= 1 - layer * Disc(distance, radius * (1 - static_cast<float>(k) / kGlowLayers));
  return 1 - through;
}

SDL_Surface* MakeDiscPicture(int radius) {
  const float r = static_cast<float>(radius);
  return Make(radius, [r](float d) { return Disc(d, r); });
}

SDL_Surface* MakeGlowPicture(int radius, float layer) {
  const float r = static_cast<float>(radius);
  return Make(radius, [r, layer](float d) { return GlowOpacity(d, r, layer); });
}

}  // namespace engine
