#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace engine {

// How big a backend's font draws a line of text.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Width and height in pixels of one line at a pixel size, outline included when asked.
  virtual Vector2 LineSize(std::string_view line, int pixelSize, bool outline) = 0;
  // From one line's top to the next one's, in pixels.
  virtual float LineSkip(int pixelSize) = 0;
};

struct FittedText {
  std::string text;  // with the line breaks it is drawn with
  int pixelSize = 0;
  Vector2 size;      // drawn, in pixels
  bool fits = true;  // false: even wrapped at the smallest size it is too big, and is drawn smaller still
};

// A label in its box (pixels): at its size if it fits; else the largest size down to `minPixelSize`
// at which it fits on its lines; else wrapped (between words, or between CJK characters) at the
// largest size down to the minimum that fits; else smaller still, never cut. A box without width
// takes the text as it is.
FittedText FitText(const std::string& text, Vector2 box, int pixelSize, int minPixelSize, bool outline,
                   TextMeasure& measure);

// FitText into `fitted`, whose text keeps its room: once that is big enough, fitting allocates nothing.
// `text` must not be `fitted.text`.
void FitTextInto(FittedText& fitted, std::string_view text, Vector2 box, int pixelSize, int minPixelSize,
                 bool outline, TextMeasure& measure);

// The text with breaks so that no line is wider than `width` at `pixelSize`, where it can break.
std::string WrapText(const std::string& text, float width, int pixelSize, bool outline, TextMeasure& measure);
// The same into `out` (emptied first; not `text` itself).
void WrapTextInto(std::string& out, std::string_view text, float width, int pixelSize, bool outline,
                  TextMeasure& measure);

}  // namespace engine
