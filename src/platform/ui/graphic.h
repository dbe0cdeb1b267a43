#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui_kinds.h"

namespace engine {

class Painter;
struct PixelRect;

// A drawable UI element; with `raycastTarget` it receives (and blocks) pointer hits.
class Graphic : public Component {
 public:
  static constexpr uint32_t kKinds = kGraphicKind;
  Color color = Color::White();
  bool raycastTarget = true;

  // Graphics that are neither pictures nor text (a skeleton inside a card) draw themselves into
  // their rectangle; `alpha` is the opacity of the canvas groups above.
  virtual bool DrawsItself() const { return false; }
  virtual void Draw(Painter& painter, const PixelRect& rect, float alpha) {
    (void)painter;
    (void)rect;
    (void)alpha;
  }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // content path of the picture; empty draws a plain rectangle
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  float cornerRadius = 0;  // rounded rectangle when no sprite is set
};

enum class TextAlignment { Left, Center, Right };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  // A text too big for its box is drawn smaller, down to `minFontScale` of its size, then wrapped
  // onto more lines (platform/ui/text_fit.h).
  static constexpr float kMinFontScale = 0.6f;

  std::string text;
  float fontSize = 48;
  float minFontScale = kMinFontScale;
  TextAlignment alignment = TextAlignment::Center;
  bool outline = false;
  Color outlineColor{0, 0, 0, 0.75f};
};

}  // namespace engine
