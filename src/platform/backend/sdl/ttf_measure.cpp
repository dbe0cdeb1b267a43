/*
 * Keeps one font face open and resizes it on demand: LineSize and LineSkip both go through At,
 * which skips the resize when the size is unchanged and gives null without a font or when resizing
 * fails.
 */
#include "platform/backend/sdl/ttf_measure.h"

#include "platform/backend/sdl/sdl_text.h"

namespace engine {
namespace {

constexpr int kOpenSize = 32;

}  // namespace

TtfMeasure::TtfMeasure(std::string fontPath, int faceIndex) : fontPath_(std::move(fontPath)) {
  if (TTF_Init() != 0) return;
  opened_ = true;
  if (fontPath_.empty()) fontPath_ = SdlText::FindFont(&faceIndex);
  if (fontPath_.empty()) return;
  font_ = TTF_OpenFontIndex(fontPath_.c_str(), kOpenSize, faceIndex);
  if (font_) {
    TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    size_ = kOpenSize;
  }
}

TtfMeasure::~TtfMeasure() {
  if (font_) TTF_CloseFont(font_);
  // TTF_Init is counted, so only a successful one is undone, after the font closes.
  if (opened_) TTF_Quit();
}

TTF_Font* TtfMeasure::At(int pixelSize) {
  if (!font_) return nullptr;
  if (pixelSize != size_ && TTF_SetFontSize(font_, pixelSize) == 0) size_ = pixelSize;
  return size_ == pixelSize ? font_ : nullptr;
}

Vector2 TtfMeasure::LineSize(std::string_view line, int pixelSize, bool outline) {
  TTF_Font* font = At(pixelSize);
  if (!font) return {0, 0};
  int w = 0, h = TTF_FontHeight(font);
  line_.assign(line);
  // An empty line keeps the font's height with width 0.
  if (!line_.empty() && TTF_SizeUTF8(font, line_.c_str(), &w, &h) != 0) w = 0;
  // Both sides count: an outline width of 2 adds 4 to w and h.
  const float ring = outline ? 2.0f * static_cast<float>(TextOutlineWidth(pixelSize)) : 0;
  return {static_cast<float>(w) + ring, static_cast<float>(h) + ring};
}

float TtfMeasure::LineSkip(int pixelSize) {
  TTF_Font* font = At(pixelSize);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(pixelSize);
}

}  // namespace engine
