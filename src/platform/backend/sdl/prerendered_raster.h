#pragma once

// Shared by the game and the build step that makes its rasters (tools/prerender_svg.cpp): the build
// writes the smaller sizes with the very scaling the game would apply, so either way gives the same
// pixels.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

// A copy of `surface` at the largest size of its shape inside `width` x `height`, smoothly scaled;
// null when it is not larger, or when scaling fails.
inline SDL_Surface* FitDown(SDL_Surface* surface, int width, int height) {
  const float fit = std::min(static_cast<float>(width) / static_cast<float>(surface->w),
                             static_cast<float>(height) / static_cast<float>(surface->h));
  if (fit >= 1) return nullptr;
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(surface->w) * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(surface->h) * fit)));
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
  if (scaled && (SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE) != 0 ||
                 SDL_SoftStretchLinear(surface, nullptr, scaled, nullptr) != 0)) {
    SDL_FreeSurface(scaled);
    scaled = nullptr;
  }
  return scaled;
}

// The build's raster `png` (x.svg.png) made smaller, at `width` x `height`: x.svg@WxH.png.
inline std::string SizedRaster(const std::string& png, int width, int height) {
  const std::string stem = png.size() > 4 ? png.substr(0, png.size() - 4) : png;
  return stem + "@" + std::to_string(width) + "x" + std::to_string(height) + ".png";
}

}  // namespace engine
