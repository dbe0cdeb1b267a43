#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/painter.h"

namespace engine {

// Text through SDL2_ttf. A label's texture is rendered once per text, size and colours and reused;
// opacity is applied when it is drawn.
class SdlText {
 public:
  SdlText(SDL_Renderer* renderer, Log& log);
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;
  ~SdlText();

  bool ready() const { return !fontPath_.empty(); }
  const std::string& fontPath() const { return fontPath_; }
  void Draw(const TextDraw& text);
  // Frees textures not drawn for a while.
  void EndFrame();
  // Where errors go from now on (the engine's log once the engine exists).
  void SetLog(Log& log) { log_ = &log; }

  // WenQuanYi Micro Hei through fontconfig, Debian's path, or MD_FONT.
  static std::string FindFont(int* faceIndex);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
  };
  TTF_Font* Font(int size, int outline);
  // The label as one texture in its own colours (outline underneath), so drawing it is a single
  // plain blend; only the overall opacity is applied at draw time.
  Entry* Rendered(const std::string& text, int size, SDL_Color color, int outline, SDL_Color outlineColor);

  SDL_Renderer* renderer_;
  Log* log_;
  std::string fontPath_;
  int faceIndex_ = 0;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> cache_;
  uint64_t frame_ = 0;
  bool warned_ = false;
};

}  // namespace engine
