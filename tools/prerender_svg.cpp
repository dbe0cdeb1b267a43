// Build step: rasterises an SVG to a PNG at a given size with the same rasteriser the game uses,
// so that the game can show the picture at start-up without rasterising it. The SVG stays the
// source; the PNG is made again whenever it changes.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: prerender_svg IN.svg OUT.png WIDTH HEIGHT\n");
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
  // Written beside the target and renamed, so that a failed run leaves no half a picture.
  const std::string part = std::string(argv[2]) + ".part";
  const bool saved = IMG_SavePNG(surface, part.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!saved || std::rename(part.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "prerender_svg: cannot write %s: %s\n", argv[2], SDL_GetError());
    std::remove(part.c_str());
    return 1;
  }
  return 0;
}
