#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

namespace engine {

// Coordinates here are pixels of the viewport with the origin at the TOP left, y down.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Each number rounded to a whole pixel: sprites and labels are placed so, and a place that drifts
// by a fraction of a pixel draws the same pixels.
inline PixelRect WholePixels(const PixelRect& r) {
  return {std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height)};
}

// A rounded rectangle on whole pixels: its body and its corners then meet without a seam or an
// overlap (which shows as a line on translucent shapes).
inline void SnapRoundedRect(PixelRect& rect, float& radius) {
  const float left = std::round(rect.x), top = std::round(rect.y);
  rect = {left, top, std::round(rect.x + rect.width) - left, std::round(rect.y + rect.height) - top};
  radius = std::round(std::clamp(radius, 0.0f, std::min(rect.width, rect.height) / 2));
  // A pixel row (and column) of body between opposite corners: fans that meet overlap by a row.
  radius = std::max(0.0f, std::min(radius, std::floor((std::min(rect.width, rect.height) - 1) / 2)));
}

struct SpriteDraw {
  const std::string* path = nullptr;  // content path of an SVG or PNG
  PixelRect rect;                     // unrotated destination
  float angleDegrees = 0;             // clockwise on screen, about the rect's centre
  bool flipX = false;
  Color tint = Color::White();
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
};

// The outline drawn around a label of `pixelSize` (TextDraw::outline), in pixels on every side.
inline int TextOutlineWidth(int pixelSize) {
  return pixelSize / 14 > 1 ? pixelSize / 14 : 1;
}

struct TextDraw {
  const std::string* text = nullptr;
  PixelRect rect;
  float pixelSize = 32;
  float minPixelSize = 0;  // the smallest it is drawn at before it wraps to fit its rectangle
  TextAlignment alignment = TextAlignment::Center;
  Color color = Color::White();
  bool outline = false;
  Color outlineColor{0, 0, 0, 0.75f};
};

// How a round shape is filled.
enum class RoundFill {
  Solid,  // one colour with a soft one-pixel edge
  Glow,   // twelve even rings, stacked, whose opacity adds up to the colour's in the middle
};

// What the scene renderer needs from a drawing backend.
class Painter {
 public:
  virtual ~Painter() = default;

  virtual void Clear(Color color) = 0;
  // Limits drawing to a rectangle; null lifts the limit.
  virtual void SetClip(const PixelRect* rect) = 0;
  virtual void FillRoundedRect(PixelRect rect, float radius, Color color) = 0;
  virtual void FillCircle(Vector2 center, float radius, Color color) = 0;
  // A simple (non self-intersecting) convex polygon.
  virtual void FillPolygon(std::span<const Vector2> points, Color color) = 0;
  // A line whose width changes evenly from the first point to the last.
  virtual void StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                              Color color) = 0;
  virtual void DrawSprite(const SpriteDraw& sprite) = 0;
  virtual void DrawText(const TextDraw& text) = 0;

  // A circle or ellipse around `centre` with the half axes `axisX` and `axisY` (pixels).
  // This one fills polygons.
  virtual void FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color);

  // How the draws since the last call went, for a caller that keeps pixels from frame to frame.
  struct DrawNotes {
    bool standIn = false;  // a stand-in showed (a picture still loading, another size of it): redraw later
    bool scaled = false;   // a scaled or turned copy, which cannot be redrawn in part without a seam
  };
  virtual DrawNotes TakeDrawNotes() { return {}; }

 private:
  std::vector<Vector2> scratch_;
};

}  // namespace engine
