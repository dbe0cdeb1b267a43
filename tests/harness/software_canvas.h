#pragma once

#include <SDL.h>

#include <memory>

#include "platform/backend/sdl/sdl_painter.h"
#include "platform/core/log.h"

namespace md::testing {

// One SDL software renderer drawing into memory, as a window's would: its shapes and fills go
// straight into the pixels, as the game's software drawing does. `painter` is null when SDL failed.
struct SoftwareCanvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<engine::SdlPainter> painter;

  SoftwareCanvas(engine::Vector2 size, engine::Log& log) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                             SDL_PIXELFORMAT_RGB888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer) painter = std::make_unique<engine::SdlPainter>(renderer, MD_SOURCE_CONTENT_DIR, log);
    if (painter) painter->SetDirectTarget(surface, {0, 0, surface->w, surface->h});
  }
  ~SoftwareCanvas() {
    painter.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
};

}  // namespace md::testing
