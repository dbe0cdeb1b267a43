#pragma once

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

struct SpriteDraw {
  const std::string* path = nullptr;  // content path of an SVG or PNG
  PixelRect rect;                     // unrotated destination
  float angleDegrees = 0;             // clockwise on screen, about the rect's centre
  bool flipX = false;
  Color tint = Color::White();
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
};

struct TextDraw {
  const std::string* text = nullptr;
  PixelRect rect;
  float pixelSize = 32;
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

 private:
  std::vector<Vector2> scratch_;
};

}  // namespace engine
