#include "platform/render/shape_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Room made once: a fight frame's shapes (figures, effects, the HUD's rounded boxes).
constexpr size_t kVertexRoom = 16384, kIndexRoom = 3 * kVertexRoom;
// Corners whose edges turn by more than this (the cosine between their normals) get a cut soft
// edge, as ShapeLayer gives them, rather than a long mitre.
constexpr float kSharpCorner = 0.5f;
// An inner point moves in at most this many times its distance, at a spike's tip.
constexpr float kMitreLimit = 8;
// How far an ellipse's sides may stray from the curve, pixels.
constexpr float kCurveTolerance = 0.1f;
constexpr int kFewestSides = 8, kMostSides = 256;

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

ShapeMesh::Rgba ToRgba(Color c) {
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

Vector2 Unit(Vector2 v) {
  const float length = v.Length();
  return length > 0 ? v / length : Vector2{0, 0};
}

}  // namespace

ShapeMesh::ShapeMesh() {
  vertices_.reserve(kVertexRoom);
  indices_.reserve(kIndexRoom);
  inner_.reserve(kMostSides * 2);
  outerIn_.reserve(kMostSides * 2);
  outerOut_.reserve(kMostSides * 2);
  outline_.reserve(kMostSides * 2);
  ring_.reserve(kMostSides);
}

void ShapeMesh::Clear() {
  vertices_.clear();
  indices_.clear();
}

int ShapeMesh::Add(Vector2 p, Rgba color) {
  vertices_.push_back({p.x, p.y, color});
  return static_cast<int>(vertices_.size()) - 1;
}

void ShapeMesh::Triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

int ShapeMesh::EllipseSides(float radius) {
  if (radius <= kCurveTolerance) return kFewestSides;
  const float step = std::acos(std::max(-1.0f, 1 - kCurveTolerance / radius));
  return std::clamp(static_cast<int>(std::ceil(kPi / step)), kFewestSides, kMostSides);
}

// A fan over the outline moved in by half the soft edge, and a ring from there out to where the
// edge has faded: together they cover each pixel as the layer's distance to the edge does.
void ShapeMesh::Convex(std::span<const Vector2> points, Color color, float grow) {
  if (color.a <= 0) return;
  std::vector<Vector2>& p = outline_;
  p.clear();
  for (const Vector2 point : points)
    if (p.empty() || (point - p.back()).Length() > 1e-6f) p.push_back(point);
  while (p.size() > 1 && (p.back() - p.front()).Length() <= 1e-6f) p.pop_back();
  const size_t n = p.size();
  if (n < 3) return;
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-6f) return;
  const float outward = area > 0 ? 1.0f : -1.0f;  // y points down
  const auto normal = [&](Vector2 a, Vector2 b) {
    const Vector2 e = Unit(b - a);
    return Vector2{e.y * outward, -e.x * outward};
  };
  const Rgba solid = ToRgba(color);
  Rgba clear = solid;
  clear.a = 0;
  const float in = grow - 0.5f, out = grow + 0.5f;
  inner_.clear();
  outerIn_.clear();
  outerOut_.clear();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 n1 = normal(p[(i + n - 1) % n], p[i]), n2 = normal(p[i], p[(i + 1) % n]);
    // Where the two edges' offset lines meet: along the mean normal, 1 / cos(half the turn) as far.
    const Vector2 mean = (n1 + n2) * 0.5f;
    const float squared = std::max(mean.x * mean.x + mean.y * mean.y, 1 / kMitreLimit);
    const Vector2 mitre = mean / squared;
    inner_.push_back(Add(p[i] + mitre * in, solid));
    if (n1.x * n2.x + n1.y * n2.y < kSharpCorner) {
      outerIn_.push_back(Add(p[i] + n1 * out, clear));
      outerOut_.push_back(Add(p[i] + n2 * out, clear));
      Triangle(inner_.back(), outerIn_.back(), outerOut_.back());
    } else {
      outerIn_.push_back(Add(p[i] + mitre * out, clear));
      outerOut_.push_back(outerIn_.back());
    }
  }
  for (size_t k = 1; k + 1 < n; ++k) Triangle(inner_[0], inner_[k], inner_[k + 1]);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    Triangle(inner_[i], outerOut_[i], outerIn_[j]);
    Triangle(inner_[i], outerIn_[j], inner_[j]);
  }
}

// Four points across each point of the line (faded, solid, solid, faded), each side taken square
// to the way to the next point, so the pieces meet edge to edge as the layer's quads do.
void ShapeMesh::Stroke(std::span<const Vector2> points, float startWidth, float endWidth, Color color) {
  if (points.size() < 2 || color.a <= 0) return;
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).Length();
  const Rgba solid = ToRgba(color);
  Rgba clear = solid;
  clear.a = 0;
  float along = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) along += (points[i] - points[i - 1]).Length();
    const Vector2 dir = Unit(i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1]);
    const Vector2 side{-dir.y, dir.x};
    const float t = total > 0 ? along / total : 0;
    const float half = std::max(0.0f, Lerp(startWidth, endWidth, t) / 2);
    const Vector2 at = points[i];
    const int b = Add(at + side * (half + 1), clear);
    Add(at + side * half, solid);
    Add(at - side * half, solid);
    Add(at - side * (half + 1), clear);
    if (i == 0) continue;
    const int a = b - 4;
    for (int k = 0; k < 3; ++k) {
      Triangle(a + k, a + k + 1, b + k);
      Triangle(a + k + 1, b + k + 1, b + k);
    }
  }
}

void ShapeMesh::Ellipse(Vector2 centre, Vector2 axisX, Vector2 axisY, Color color) {
  const int sides = EllipseSides(std::max(axisX.Length(), axisY.Length()));
  // The outline is built in the ring's room (Convex copies it into its own).
  std::vector<Vector2> round;
  round.swap(ring_);
  round.clear();
  for (int s = 0; s < sides; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(sides) * 2 * kPi;
    round.push_back(centre + axisX * std::cos(a) + axisY * std::sin(a));
  }
  Convex(round, color);
  round.swap(ring_);
}

void ShapeMesh::Box(float x, float y, float width, float height, Color color) {
  if (width <= 0 || height <= 0 || color.a <= 0) return;
  const Rgba c = ToRgba(color);
  const int a = Add({x, y}, c), b = Add({x + width, y}, c), d = Add({x + width, y + height}, c),
            e = Add({x, y + height}, c);
  Triangle(a, b, d);
  Triangle(a, d, e);
}

}  // namespace engine
