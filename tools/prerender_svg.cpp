// Build step: rasterises an SVG to a PNG at a given size with the same rasteriser the game uses,
// so that the game can show the picture at start-up without rasterising it. The SVG stays the
// source; the PNG is made again whenever it changes. Smaller sizes (WxH after the size) go beside it
// as OUT@WxH.png, scaled from OUT.png as the game would scale it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/sdl/prerendered_raster.h"

namespace {

// Written beside the target and renamed, so that a failed run leaves no half a picture.
bool Save(SDL_Surface* surface, const std::string& path) {
  const std::string part = path + ".part";
  if (IMG_SavePNG(surface, part.c_str()) == 0 && std::rename(part.c_str(), path.c_str()) == 0) return true;
  std::fprintf(stderr, "prerender_svg: cannot write %s: %s\n", path.c_str(), SDL_GetError());
  std::remove(part.c_str());
  return false;
}

// OUT.png as the game loads it, scaled down to `size` (WxH) and saved as the game looks for it.
bool SaveSmaller(const std::string& out, const char* size) {
  int width = 0, height = 0;
  if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "prerender_svg: bad smaller size %s\n", size);
    return false;
  }
  SDL_Surface* full = IMG_Load(out.c_str());
  if (!full) {
    std::fprintf(stderr, "prerender_svg: cannot read back %s: %s\n", out.c_str(), IMG_GetError());
    return false;
  }
  SDL_Surface* smaller = engine::FitDown(full, width, height);
  SDL_FreeSurface(full);
  if (!smaller || smaller->w != width || smaller->h != height) {
    std::fprintf(stderr, "prerender_svg: cannot make %s at %s\n", out.c_str(), size);
    SDL_FreeSurface(smaller);
    return false;
  }
  const bool saved = Save(smaller, engine::SizedRaster(out, width, height));
  SDL_FreeSurface(smaller);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: prerender_svg IN.svg OUT.png WIDTH HEIGHT [WxH ...]\n");
    return 2;
  }
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "prerender_svg: bad size %sx%s\n", argv[3], argv[4]);
    return 2;
  }
  SDL_RWops* file = SDL_RWFromFile(argv[1], "rb");
  if (!file) {
    std::fprintf(stderr, "prerender_svg: cannot read %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(file, width, height);
  SDL_RWclose(file);
  if (!surface) {
    std::fprintf(stderr, "prerender_svg: cannot rasterise %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  const bool saved = Save(surface, argv[2]);
  SDL_FreeSurface(surface);
  if (!saved) return 1;
  for (int i = 5; i < argc; ++i)
    if (!SaveSmaller(argv[2], argv[i])) return 1;
  return 0;
}
