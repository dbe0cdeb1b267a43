#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/texture_cache.h"
#include "platform/backend/sdl/ttf_measure.h"
#include "platform/core/log.h"
#include "platform/render/lru_cache.h"
#include "platform/render/painter.h"

namespace engine {

// Text through SDL2_ttf. The face is opened once and set to each size it is asked for. Sizes that
// change from frame to frame (a label in a tween) go in a few steps, drawn scaled from the step's
// texture; sizes held from one frame to the next are rendered as they are. A label's texture is rendered once
// per text, size and colours and kept in the painter's texture cache; opacity is applied when it is drawn.
class SdlText {
 public:
  SdlText(SDL_Renderer* renderer, Log& log, TextureCache& textures);
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;
  ~SdlText();

  bool ready() const { return !fontPath_.empty(); }
  const std::string& fontPath() const { return fontPath_; }
  // Notes a label drawn scaled from a nearby size.
  Painter::DrawNotes Draw(const TextDraw& text);
  // Lets go of the face (before the texture cache goes).
  void Release();
  // A new frame; `exactSizes`: every label at exactly its size (screenshots).
  void BeginFrame(uint64_t frame, bool exactSizes) {
    frame_ = frame;
    exactSizes_ = exactSizes;
  }
  void EndFrame();
  // The size a label of `pixelSize` is rendered at.
  static int SizeStep(int pixelSize);
  // Where errors go from now on (the engine's log once the engine exists).
  void SetLog(Log& log) { log_ = &log; }

  // WenQuanYi Micro Hei through fontconfig, Debian's path, or MD_FONT.
  static std::string FindFont(int* faceIndex);

 private:
  // The label's lines and size in its rectangle (FitText), kept per text, size and rectangle.
  const FittedText& Fit(const TextDraw& draw, int size, int minSize);
  // The face at a size and outline width; null when it cannot be opened.
  TTF_Font* Font(int size, int outline);
  // The label as one texture in its own colours (outline underneath), so drawing it is a single
  // plain blend; only the overall opacity is applied at draw time.
  // The label's texture when made already (nothing is made).
  const CachedTexture* Cached(const std::string& text, int size, SDL_Color color, int outline,
                              SDL_Color outlineColor);
  const CachedTexture* Rendered(const std::string& text, int size, SDL_Color color, int outline,
                                SDL_Color outlineColor);

  SDL_Renderer* renderer_;
  Log* log_;
  TextureCache& textures_;
  std::string fontPath_;
  int faceIndex_ = 0;
  // The face twice: fills and outlines each keep their size and outline width, and so their
  // glyph cache, which changing either empties (a counter's next number reuses its digits).
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0, outline = 0;
  };
  Face fill_, ring_;
  bool warned_ = false;
  bool opened_ = false;  // this one holds the font library open
  // Each pixel size: the last frame a label asked for it. Sizes in use frame after frame are drawn
  // exactly; a size seen once (a label in a tween) goes to its step.
  // (One slot per size: an old frame reads as not held, as no entry would.)
  static constexpr int kMaxPixelSize = 400;
  std::array<uint64_t, kMaxPixelSize + 1> asked_{};
  std::string key_;  // built in place for lookups, keeping its capacity
  std::unique_ptr<TtfMeasure> measure_;
  // Fits kept, the least recently used giving way: slots and names made beforehand keep their room,
  // so fitting a new text (a counter's next number, a label in a tween) allocates nothing.
  static constexpr size_t kFits = 512;
  static constexpr size_t kFitRoom = 128;  // bytes kept for a fit's name and for its text
  struct FitSlot {
    std::string key;
    FittedText fitted;
    uint64_t used = 0;  // the frame it was last asked for
  };
  FitSlot& FreeFitSlot();
  std::vector<FitSlot> fitSlots_;
  size_t fitSlotsTaken_ = 0;
  NameTable<size_t> fits_;  // name -> slot
  std::string fitKey_;
  uint64_t frame_ = 0;
  bool exactSizes_ = false;
};

}  // namespace engine
