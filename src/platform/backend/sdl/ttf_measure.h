#pragma once

#include <SDL_ttf.h>

#include <string>

#include "platform/render/painter.h"
#include "platform/ui/text_fit.h"

namespace engine {

// Lines measured with a face of the font that labels are drawn with, set to each size asked for;
// as SdlText renders them (an outline adds its width on every side).
class TtfMeasure : public TextMeasure {
 public:
  // Opens the game's font (SdlText::FindFont) when `fontPath` is empty.
  explicit TtfMeasure(std::string fontPath = {}, int faceIndex = 0);
  TtfMeasure(const TtfMeasure&) = delete;
  TtfMeasure& operator=(const TtfMeasure&) = delete;
  ~TtfMeasure() override;

  bool ready() const { return font_ != nullptr; }
  const std::string& fontPath() const { return fontPath_; }
  Vector2 LineSize(std::string_view line, int pixelSize, bool outline) override;
  float LineSkip(int pixelSize) override;

 private:
  TTF_Font* At(int pixelSize);

  std::string fontPath_;
  TTF_Font* font_ = nullptr;
  int size_ = 0;
  bool opened_ = false;
  std::string line_;  // kept for its capacity: SDL_ttf takes a terminated string
};

}  // namespace engine
