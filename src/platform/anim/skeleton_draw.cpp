/*
 * Turns a posed skeleton into filled polygons and strokes, and measures shapes for bounding boxes.
 * DrawSkeleton walks the slots in order, maps each visible shape to pixels in one reused scratch
 * vector and hands that to the painter. ShapeOutline replaces curves by chords whose number
 * follows their size on screen, while GrowBounds works from exact extents and needs no outline.
 * Round shapes are read through points[0], capsules through points[1] as well, so an attachment
 * must hold those points.
 */
#include "platform/anim/skeleton_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/render/painter.h"

namespace engine {
namespace {

// Segments for a full turn so that a chord strays at most a third of a pixel from the curve.
int TurnSegments(float radiusPixels) {
  constexpr float kTolerance = 0.33f;
  // Written as a negation so that NaN also takes this exit. Past it the acos argument lies between
  // 0.5 and 1.
  if (!(radiusPixels > kTolerance * 2)) return 8;
  // Half the angle of a chord whose middle lies kTolerance inside the circle. A radius of 33
  // pixels gives acos(0.99), about 0.1415, so a full turn needs 22.2 chords, rounded up to 23.
  const float step = std::acos(1 - kTolerance / radiusPixels);
  return std::clamp(static_cast<int>(std::ceil(2 * kPi / (2 * step))), 8, 128);
}

// Appends segments + 1 points, both ends included. The angle is applied before `m`, so uneven
// scale and skew bend the arc correctly.
void Arc(const Affine2& m, Vector2 centre, Vector2 radius, float from, float sweep, int segments,
         std::vector<Vector2>& out) {
  for (int i = 0; i <= segments; ++i) {
    const float angle = from + sweep * static_cast<float>(i) / static_cast<float>(segments);
    out.push_back(m.Apply({centre.x + radius.x * std::cos(angle), centre.y + radius.y * std::sin(angle)}));
  }
}

void Capsule(const AttachmentData& shape, const Affine2& m, float pixelsPerUnit, std::vector<Vector2>& out) {
  const Vector2 from = shape.points[0], to = shape.points[1];
  const float r0 = shape.size.x, r1 = shape.size.y;
  const Vector2 delta = to - from;
  const float length = delta.Length();
  const int turn = TurnSegments(std::max(r0, r1) * pixelsPerUnit);
  // Here the circles have no pair of outer tangents to join. The small margin also catches equal
  // radii at the same point, where the division by length below would be 0 / 0.
  if (length <= std::fabs(r0 - r1) + 1e-6f) {  // one end swallows the other
    const Vector2 centre = r0 >= r1 ? from : to;
    const float r = std::max(r0, r1);
    // Stops one step short of a full turn, since the polygon closes itself: with turn = 8, seven
    // segments give eight points 45 degrees apart.
    Arc(m, centre, {r, r}, 0, 2 * kPi * (1 - 1.0f / static_cast<float>(turn)), turn - 1, out);
    return;
  }
  // The outer tangents touch each end circle at the angle beta from the limb's direction.
  const float direction = std::atan2(delta.y, delta.x);
  // Equal radii give 90 degrees, a half circle at each end. With r0 = 3, r1 = 1 and length 4 the
  // cosine is 0.5, so beta is 60 degrees: the small end sweeps 120 and the large one 240.
  const float beta = std::acos(std::clamp((r0 - r1) / length, -1.0f, 1.0f));
  const auto share = [turn](float sweep) {
    return std::max(2, static_cast<int>(std::ceil(static_cast<float>(turn) * sweep / (2 * kPi))));
  };
  if (r1 > 0)
    Arc(m, to, {r1, r1}, direction - beta, 2 * beta, share(2 * beta), out);
  else
    out.push_back(m.Apply(to));
  // Starts on the side where the first arc ended and turns the same way, so the straight sides are
  // simply the edges between the two arcs. A zero radius adds one point, as an arc would only
  // repeat it.
  if (r0 > 0)
    Arc(m, from, {r0, r0}, direction + beta, 2 * kPi - 2 * beta, share(2 * kPi - 2 * beta), out);
  else
    out.push_back(m.Apply(from));
}

// Drops points that land on their neighbour: zero-length edges have no direction.
void DropRepeats(std::vector<Vector2>& points, bool closed) {
  constexpr float kClose = 1e-4f;
  const auto same = [](Vector2 p, Vector2 q) {
    return std::fabs(p.x - q.x) < kClose && std::fabs(p.y - q.y) < kClose;
  };
  // Each point is compared with the last one kept, so a run of tiny steps still yields a new point
  // once it has drifted far enough.
  points.erase(std::unique(points.begin(), points.end(), same), points.end());
  while (closed && points.size() > 1 && same(points.front(), points.back())) points.pop_back();
}

}  // namespace

void ShapeOutline(const AttachmentData& shape, const Affine2& m, float pixelsPerUnit,
                  std::vector<Vector2>& out) {
  out.clear();
  switch (shape.type) {
    case ShapeType::Polygon:
    case ShapeType::Polyline:
      for (const Vector2 p : shape.points) out.push_back(m.Apply(p));
      break;
    case ShapeType::Circle:
    case ShapeType::Ellipse: {
      const int turn = TurnSegments(std::max(shape.size.x, shape.size.y) * pixelsPerUnit);
      Arc(m, shape.points[0], shape.size, 0, 2 * kPi * (1 - 1.0f / static_cast<float>(turn)), turn - 1, out);
      break;
    }
    case ShapeType::Capsule:
      Capsule(shape, m, pixelsPerUnit, out);
      break;
  }
  // A polyline is open: one that returns to its start must keep its last point, or the final
  // stretch of the stroke would vanish.
  DropRepeats(out, shape.type != ShapeType::Polyline);
}

// Only ever widens the box, so the caller sets the starting min and max and can call this for
// shape after shape to gather their union.
void GrowBounds(const AttachmentData& shape, const Affine2& m, Vector2& min, Vector2& max) {
  const auto grow = [&](Vector2 centre, Vector2 half) {
    min = {std::min(min.x, centre.x - half.x), std::min(min.y, centre.y - half.y)};
    max = {std::max(max.x, centre.x + half.x), std::max(max.y, centre.y + half.y)};
  };
  // An ellipse with radii (rx, ry) mapped by m reaches sqrt((a rx)^2 + (c ry)^2) across x.
  const auto ellipse = [&](Vector2 centre, Vector2 radius) {
    grow(m.Apply(centre),
         {std::hypot(m.a * radius.x, m.c * radius.y), std::hypot(m.b * radius.x, m.d * radius.y)});
  };
  switch (shape.type) {
    case ShapeType::Polygon:
      for (const Vector2 p : shape.points) grow(m.Apply(p), {});
      break;
    case ShapeType::Polyline: {
      // The wider end counts for the whole stroke, scaled by the same average factor DrawSkeleton
      // uses. Width 4 under scales 2 and 8 gives 4 / 2 * sqrt(16) = 8.
      const float half = std::max(shape.size.x, shape.size.y) / 2 * std::sqrt(std::fabs(m.Determinant()));
      for (const Vector2 p : shape.points) grow(m.Apply(p), {half, half});
      break;
    }
    case ShapeType::Circle:
    case ShapeType::Ellipse:
      ellipse(shape.points[0], shape.size);
      break;
    case ShapeType::Capsule:  // the hull of its end circles has the box of their union
      ellipse(shape.points[0], {shape.size.x, shape.size.x});
      ellipse(shape.points[1], {shape.size.y, shape.size.y});
      break;
  }
}

void DrawSkeleton(Painter& painter, const Skeleton& skeleton, const Affine2& toPixels, Color tint,
                  std::vector<Vector2>& scratch) {
  const SkeletonData& data = skeleton.data();
  skeleton.UpdateWorldTransforms();  // most bones show: one pass
  for (size_t i = 0; i < data.slots.size(); ++i) {
    const int slot = static_cast<int>(i);
    const int attachment = skeleton.SlotAttachment(slot);
    if (attachment < 0) continue;
    const Color color = Tinted(skeleton.SlotColor(slot), tint);
    if (color.a <= 0) continue;
    const AttachmentData& shape = data.attachments[static_cast<size_t>(attachment)];
    const Affine2 m = toPixels * skeleton.BoneMatrix(data.slots[i].bone);
    // One length scale for a matrix that may stretch unevenly. The absolute value is needed
    // because mirroring makes the determinant negative.
    const float scale = std::sqrt(std::fabs(m.Determinant()));
    ShapeOutline(shape, m, scale, scratch);
    // Dropping repeats can leave a collapsed shape with too few points for a line or an area, so
    // the count is tested afterwards.
    if (shape.type == ShapeType::Polyline) {
      if (scratch.size() >= 2)
        painter.StrokePolyline(scratch, shape.size.x * scale, shape.size.y * scale, color);
    } else if (scratch.size() >= 3) {
      painter.FillPolygon(scratch, color);
    }
  }
}

}  // namespace engine
