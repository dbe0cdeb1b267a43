// Build tool: renders the game's icon from its SVG art at one size, as a PNG. The icon is the emblem
// on a rounded tile, so it reads on light and dark desktops alike.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The tile's colours follow the lobby: deep violet, a little lighter at the top.
constexpr Uint8 kTop[3] = {0x4a, 0x1f, 0x78};
constexpr Uint8 kBottom[3] = {0x1c, 0x0b, 0x33};

bool InsideRoundedTile(int x, int y, int size) {
  const float radius = static_cast<float>(size) * 0.22f;
  const float cx =
      std::min(std::max(static_cast<float>(x) + 0.5f, radius), static_cast<float>(size) - radius);
  const float cy =
      std::min(std::max(static_cast<float>(y) + 0.5f, radius), static_cast<float>(size) - radius);
  const float dx = static_cast<float>(x) + 0.5f - cx;
  const float dy = static_cast<float>(y) + 0.5f - cy;
  return dx * dx + dy * dy <= radius * radius;
}

Uint8 Mix(Uint8 a, Uint8 b, float t) {
  return static_cast<Uint8>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon EMBLEM.svg SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "render_icon: size %s out of range (8 to 1024)\n", argv[2]);
    return 2;
  }
  SDL_RWops* file = SDL_RWFromFile(argv[1], "rb");
  // The emblem fills most of the tile; its glow reaches the edges.
  const int emblemSize = size * 23 / 25;
  SDL_Surface* emblem = file ? IMG_LoadSizedSVG_RW(file, emblemSize, emblemSize) : nullptr;
  if (file) SDL_RWclose(file);
  if (!emblem) {
    std::fprintf(stderr, "render_icon: cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!tile) {
    std::fprintf(stderr, "render_icon: %s\n", SDL_GetError());
    return 1;
  }
  auto* pixels = static_cast<Uint8*>(tile->pixels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Uint8* p = pixels + y * tile->pitch + x * 4;
      const float t = static_cast<float>(y) / static_cast<float>(size - 1);
      const bool inside = InsideRoundedTile(x, y, size);
      p[0] = Mix(kTop[0], kBottom[0], t);
      p[1] = Mix(kTop[1], kBottom[1], t);
      p[2] = Mix(kTop[2], kBottom[2], t);
      p[3] = inside ? 255 : 0;
    }
  SDL_Surface* emblemRgba = SDL_ConvertSurfaceFormat(emblem, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(emblem);
  if (!emblemRgba) {
    std::fprintf(stderr, "render_icon: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetSurfaceBlendMode(emblemRgba, SDL_BLENDMODE_BLEND);
  SDL_Rect at{(size - emblemSize) / 2, (size - emblemSize) / 2, emblemSize, emblemSize};
  SDL_BlitSurface(emblemRgba, nullptr, tile, &at);
  // The blit keeps the tile's alpha where the emblem is transparent; outside the tile stays clear.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (!InsideRoundedTile(x, y, size)) pixels[y * tile->pitch + x * 4 + 3] = 0;
  SDL_FreeSurface(emblemRgba);
  const int saved = IMG_SavePNG(tile, argv[3]);
  SDL_FreeSurface(tile);
  if (saved != 0) {
    std::fprintf(stderr, "render_icon: cannot write %s: %s\n", argv[3], IMG_GetError());
    return 1;
  }
  return 0;
}
