#pragma once

#include <cstdint>
#include <span>

#include "platform/render/painter.h"
#include "platform/render/pixel_box.h"

namespace engine {

// How far past its outline a shape may touch: its soft edge and the rounding to whole pixels.
constexpr float kShapeEdgeReach = 2;

// Where shapes may touch, the one rule for each: the retained painter compares draws by it and the
// pixel batch cuts its bands by it.
PixelBox ConvexReach(std::span<const Vector2> points, float grow = 0);
PixelBox StrokeReach(std::span<const Vector2> points, float startWidth, float endWidth);
// A round shape, from how far its fill reaches from the centre (pixel_fills::RoundReach).
PixelBox RoundReachBox(Vector2 centre, float reach);

enum class DrawKind : uint8_t { Clear, RoundedRect, Circle, Polygon, Stroke, Sprite, Text, Round };

// One draw of the Painter interface, as a value: what the retained painter records and plays again.
// Each kind reads only its own fields; a new kind or a new field is added here, to its reach and to
// its hash, and nowhere else.
struct DrawCommand {
  DrawKind kind = DrawKind::Clear;
  Color color;
  PixelRect rect;  // a rounded rectangle, on whole pixels (SnapRoundedRect)
  float radius = 0;
  float startWidth = 0, endWidth = 0;
  Vector2 centre, axisX, axisY;
  RoundFill fill = RoundFill::Solid;
  std::span<const Vector2> points;  // the caller's, while the command is made or played
  SpriteDraw sprite;                // on whole pixels
  TextDraw text;                    // on whole pixels

  static DrawCommand Clear(Color color);
  static DrawCommand RoundedRect(PixelRect rect, float radius, Color color);
  static DrawCommand Circle(Vector2 centre, float radius, Color color);
  static DrawCommand Polygon(std::span<const Vector2> points, Color color);
  static DrawCommand Stroke(std::span<const Vector2> points, float startWidth, float endWidth, Color color);
  static DrawCommand Sprite(const SpriteDraw& sprite);
  static DrawCommand Text(const TextDraw& text);
  static DrawCommand Round(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color);

  // The pixels it may touch; `screen` bounds a label without a box of its own, which is as wide as
  // it wants. Empty for a draw that shows nothing (a label without text).
  PixelBox Reach(PixelBox screen) const;
  // Equal for draws of the same parameters (the points included): they draw the same pixels.
  uint64_t Hash() const;
  // Hands it to `painter` as the call it stands for.
  void PlayOn(Painter& painter) const;
};

// Folds values into a 64-bit hash (the retained painter adds where a draw lands and its clip).
struct DrawHasher {
  uint64_t value = 1469598103934665603ull;

  void Bits(uint64_t bits);
  void Add(float v);
  void Add(int v);
  void Add(bool v);
  void Add(Vector2 v);
  void Add(Color c);
  void Add(const PixelRect& r);
  void Add(const PixelBox& b);
  void Add(const std::string* text);
};

}  // namespace engine
