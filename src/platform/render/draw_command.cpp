#include "platform/render/draw_command.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/core/bit_cast.h"
#include "platform/render/pixel_fills.h"

namespace engine {
namespace {

// A label may come out wider or taller than its box (its size fitted, its outline): room around it.
constexpr float kTextSpill = 0.05f, kLineHeight = 0.8f;

PixelBox BoxReach(const PixelRect& r) {
  return Reach(r.x, r.y, r.x + r.width, r.y + r.height, kShapeEdgeReach);
}

PixelBox SpriteReach(const SpriteDraw& sprite) {
  const PixelRect& r = sprite.rect;
  if (sprite.angleDegrees == 0) return BoxReach(r);
  // Turned about its centre: the box of the turned rectangle.
  const float turn = sprite.angleDegrees * kPi / 180;
  const float cs = std::fabs(std::cos(turn)), sn = std::fabs(std::sin(turn));
  const float halfW = (r.width * cs + r.height * sn) / 2, halfH = (r.width * sn + r.height * cs) / 2;
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  return Reach(cx - halfW, cy - halfH, cx + halfW, cy + halfH, kShapeEdgeReach);
}

PixelBox TextReach(const TextDraw& text, PixelBox screen) {
  if (!text.text || text.text->empty()) return {};
  const PixelRect& r = text.rect;
  const float lines = 1 + static_cast<float>(std::count(text.text->begin(), text.text->end(), '\n'));
  // The outline as drawn, and a pixel more: the size drawn may be a step above the one asked for.
  const float outline =
      text.outline ? static_cast<float>(TextOutlineWidth(static_cast<int>(std::ceil(text.pixelSize))) + 1)
                   : 0;
  const float halfH = std::max(r.height / 2, lines * text.pixelSize * kLineHeight) + outline;
  const float cy = r.y + r.height / 2;
  float left = r.x - r.width * kTextSpill - outline, right = r.x + r.width * (1 + kTextSpill) + outline;
  if (r.width <= 0) {  // no box to fit in: as wide as it wants
    left = static_cast<float>(screen.x);
    right = static_cast<float>(screen.right());
  }
  return Reach(left, cy - halfH, right, cy + halfH, 2 * kShapeEdgeReach);
}

}  // namespace

PixelBox ConvexReach(std::span<const Vector2> points, float grow) {
  return ReachOf(points, grow + kShapeEdgeReach);
}

PixelBox StrokeReach(std::span<const Vector2> points, float startWidth, float endWidth) {
  return ReachOf(points, std::max({startWidth, endWidth, 0.0f}) / 2 + kShapeEdgeReach);
}

PixelBox RoundReachBox(Vector2 centre, float reach) {
  return Reach(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, kShapeEdgeReach);
}

DrawCommand DrawCommand::Clear(Color color) {
  DrawCommand c;
  c.kind = DrawKind::Clear;
  c.color = color;
  return c;
}

DrawCommand DrawCommand::RoundedRect(PixelRect rect, float radius, Color color) {
  // As it is drawn, on whole pixels (snapping again changes nothing): a drift by a fraction is no
  // change.
  SnapRoundedRect(rect, radius);
  DrawCommand c;
  c.kind = DrawKind::RoundedRect;
  c.rect = rect;
  c.radius = radius;
  c.color = color;
  return c;
}

DrawCommand DrawCommand::Circle(Vector2 centre, float radius, Color color) {
  DrawCommand c;
  c.kind = DrawKind::Circle;
  c.centre = centre;
  c.radius = radius;
  c.color = color;
  return c;
}

DrawCommand DrawCommand::Polygon(std::span<const Vector2> points, Color color) {
  DrawCommand c;
  c.kind = DrawKind::Polygon;
  c.points = points;
  c.color = color;
  return c;
}

DrawCommand DrawCommand::Stroke(std::span<const Vector2> points, float startWidth, float endWidth,
                                Color color) {
  DrawCommand c;
  c.kind = DrawKind::Stroke;
  c.points = points;
  c.startWidth = startWidth;
  c.endWidth = endWidth;
  c.color = color;
  return c;
}

DrawCommand DrawCommand::Sprite(const SpriteDraw& sprite) {
  DrawCommand c;
  c.kind = DrawKind::Sprite;
  c.sprite = sprite;
  c.sprite.rect = WholePixels(sprite.rect);  // as it is drawn
  return c;
}

DrawCommand DrawCommand::Text(const TextDraw& text) {
  DrawCommand c;
  c.kind = DrawKind::Text;
  c.text = text;
  c.text.rect = WholePixels(text.rect);  // as it is drawn
  return c;
}

DrawCommand DrawCommand::Round(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) {
  DrawCommand c;
  c.kind = DrawKind::Round;
  c.centre = centre;
  c.axisX = axisX;
  c.axisY = axisY;
  c.fill = fill;
  c.color = color;
  return c;
}

PixelBox DrawCommand::Reach(PixelBox screen) const {
  switch (kind) {
    case DrawKind::Clear:
      return screen;
    case DrawKind::RoundedRect:
      return BoxReach(rect);
    case DrawKind::Circle:
      return RoundReachBox(centre, radius);
    case DrawKind::Polygon:
      return ConvexReach(points);
    case DrawKind::Stroke:
      return StrokeReach(points, startWidth, endWidth);
    case DrawKind::Sprite:
      return SpriteReach(sprite);
    case DrawKind::Text:
      return TextReach(text, screen);
    case DrawKind::Round: {
      // A painter without a surface to fill draws a big round as a round picture scaled up, whose
      // soft edge grows with the scale: room for that.
      const float longer = std::max(axisX.Length(), axisY.Length());
      return RoundReachBox(centre, pixel_fills::RoundReach(axisX, axisY) + longer / 256 + 1);
    }
  }
  return screen;
}

uint64_t DrawCommand::Hash() const {
  DrawHasher h;
  h.Bits(static_cast<uint64_t>(kind));
  h.Add(color);
  switch (kind) {
    case DrawKind::Clear:
      break;
    case DrawKind::RoundedRect:
      h.Add(rect);
      h.Add(radius);
      break;
    case DrawKind::Circle:
      h.Add(centre);
      h.Add(radius);
      break;
    case DrawKind::Polygon:
    case DrawKind::Stroke:
      h.Add(startWidth);
      h.Add(endWidth);
      for (const Vector2 p : points) h.Add(p);
      break;
    case DrawKind::Sprite: {
      const SpriteDraw& s = sprite;
      // Every field joins the hash: a new one breaks this line until it is added below too.
      [[maybe_unused]] const auto& [path, box, angle, flip, tint, method, amount] = s;
      h.Add(s.path);
      h.Add(s.rect);
      h.Add(s.angleDegrees);
      h.Add(s.flipX);
      h.Add(s.tint);
      h.Add(static_cast<int>(s.fillMethod));
      h.Add(s.fillAmount);
      break;
    }
    case DrawKind::Text: {
      const TextDraw& t = text;
      // Every field joins the hash: a new one breaks this line until it is added below too.
      [[maybe_unused]] const auto& [label, box, size, minSize, alignment, colour, outline, outlineColor] = t;
      h.Add(t.text);
      h.Add(t.rect);
      h.Add(t.pixelSize);
      h.Add(t.minPixelSize);
      h.Add(static_cast<int>(t.alignment));
      h.Add(t.color);
      h.Add(t.outline);
      h.Add(t.outlineColor);
      break;
    }
    case DrawKind::Round:
      h.Add(centre);
      h.Add(axisX);
      h.Add(axisY);
      h.Add(static_cast<int>(fill));
      break;
  }
  return h.value;
}

void DrawCommand::PlayOn(Painter& painter) const {
  switch (kind) {
    case DrawKind::Clear:
      painter.Clear(color);
      break;
    case DrawKind::RoundedRect:
      painter.FillRoundedRect(rect, radius, color);
      break;
    case DrawKind::Circle:
      painter.FillCircle(centre, radius, color);
      break;
    case DrawKind::Polygon:
      painter.FillPolygon(points, color);
      break;
    case DrawKind::Stroke:
      painter.StrokePolyline(points, startWidth, endWidth, color);
      break;
    case DrawKind::Sprite:
      painter.DrawSprite(sprite);
      break;
    case DrawKind::Text:
      painter.DrawText(text);
      break;
    case DrawKind::Round:
      painter.FillRound(centre, axisX, axisY, fill, color);
      break;
  }
}

void DrawHasher::Bits(uint64_t bits) {
  value ^= bits + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
  value *= 1099511628211ull;
}

void DrawHasher::Add(float v) {
  Bits(BitCast<uint32_t>(v));
}

void DrawHasher::Add(int v) {
  Bits(static_cast<uint32_t>(v));
}

void DrawHasher::Add(bool v) {
  Bits(v ? 1 : 2);
}

void DrawHasher::Add(Vector2 v) {
  Add(v.x);
  Add(v.y);
}

void DrawHasher::Add(Color c) {
  Add(c.r);
  Add(c.g);
  Add(c.b);
  Add(c.a);
}

void DrawHasher::Add(const PixelRect& r) {
  Add(r.x);
  Add(r.y);
  Add(r.width);
  Add(r.height);
}

void DrawHasher::Add(const PixelBox& b) {
  Add(b.x);
  Add(b.y);
  Add(b.width);
  Add(b.height);
}

void DrawHasher::Add(const std::string* text) {
  if (!text) return Bits(0);
  Bits(std::hash<std::string_view>{}(*text));
}

}  // namespace engine
