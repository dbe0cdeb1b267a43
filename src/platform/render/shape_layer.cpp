#include "platform/render/shape_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

uint32_t Byte(float v) {
  return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Premultiplied `src` (a, r, g, b times a) over premultiplied `dst`.
uint32_t Over(uint32_t dst, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t keep = 255 - a;
  const auto mix = [keep](uint32_t s, uint32_t d) { return s + (d * keep + 127) / 255; };
  return mix(a, dst >> 24) << 24 | mix(r, (dst >> 16) & 0xff) << 16 | mix(g, (dst >> 8) & 0xff) << 8 |
         mix(b, dst & 0xff);
}

// The same as Over for a whole premultiplied pixel, two channels a multiply.
uint32_t OverPacked(uint32_t dst, uint32_t src, uint32_t keep) {
  const auto scale = [keep](uint32_t pair) { return DividePairs(pair * keep + 0x00800080u); };
  return src + (scale(dst & 0x00ff00ffu) | scale((dst >> 8) & 0x00ff00ffu) << 8);
}

}  // namespace

ShapeLayer::ShapeLayer() {
  // Room for a round shape's edges and their corners, so that a shape allocates nothing.
  constexpr size_t kPlanes = 256;
  planes_.reserve(kPlanes);
  level_.reserve(kPlanes);
  right_.reserve(kPlanes);
  left_.reserve(kPlanes);
  near_.reserve(kPlanes);
}

void ShapeLayer::Attach(uint32_t* pixels, int pitch, PixelBox bounds) {
  pixels_ = pixels;
  pitch_ = pitch;
  bounds_ = bounds;
  dirty_ = {};
}

void ShapeLayer::FillConvex(std::span<const Vector2> points, Color color, std::span<const bool> hardEdges,
                            float grow) {
  const size_t n = points.size();
  if (!pixels_ || n < 3 || color.a <= 0) return;
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = points[i], b = points[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-6f) return;
  const float outward = area > 0 ? 1.0f : -1.0f;  // y points down
  std::vector<Plane>& planes = planes_;
  std::vector<const Plane*>& near = near_;
  planes.clear();
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = points[i], b = points[(i + 1) % n];
    minX = std::min(minX, a.x);
    maxX = std::max(maxX, a.x);
    minY = std::min(minY, a.y);
    maxY = std::max(maxY, a.y);
    const Vector2 e = b - a;
    const float length = e.Length();
    if (length < 1e-6f) continue;
    const float nx = e.y / length * outward, ny = -e.x / length * outward;
    planes.push_back({nx, ny, nx * a.x + ny * a.y, i < hardEdges.size() && hardEdges[i]});
  }
  // Sharp corners: the soft edge stops at the corner's middle direction rather than running on to
  // where the two edges' fringes would meet. (Blunt ones, like a curve's, differ too little to pay
  // for another plane on every row.)
  const size_t edges = planes.size();
  for (size_t i = 0; i < edges; ++i) {
    const Plane& p = planes[i];
    const Plane& q = planes[(i + 1) % edges];
    if (p.hard || q.hard || p.nx * q.nx + p.ny * q.ny > 0.5f) continue;
    const float bx = p.nx + q.nx, by = p.ny + q.ny, length = std::sqrt(bx * bx + by * by);
    if (length < 1e-3f) continue;
    // The shared corner: where p's edge ends. Solve on both lines.
    const float det = p.nx * q.ny - p.ny * q.nx;
    if (std::fabs(det) < 1e-6f) continue;
    const float cx = (p.c * q.ny - p.ny * q.c) / det, cy = (p.nx * q.c - p.c * q.nx) / det;
    planes.push_back({bx / length, by / length, (bx * cx + by * cy) / length, false});
  }
  // Each edge limits a row's pixels from one side (or, level, takes the row in or out): sorted
  // so, a row's limits are found without a branch or a division per edge.
  level_.clear();
  right_.clear();
  left_.clear();
  for (const Plane& p : planes) {
    const float outer = p.hard ? 0.0f : grow + 0.5f, inner = p.hard ? 0.0f : grow - 0.5f;
    if (std::fabs(p.nx) < 1e-9f) {
      level_.push_back({p.ny, p.c, outer, inner});
      continue;
    }
    // Where d reaches a bound, as a line in the row's y: x = at + slope * y.
    const float perNx = 1 / p.nx;
    (p.nx > 0 ? right_ : left_).push_back({(outer + p.c) * perNx, (inner + p.c) * perNx, -p.ny * perNx});
  }
  const int x0 = std::max(bounds_.x, static_cast<int>(std::floor(minX - 1)));
  const int x1 = std::min(bounds_.x + bounds_.width, static_cast<int>(std::ceil(maxX + 1)) + 1);
  const int y0 = std::max(bounds_.y, static_cast<int>(std::floor(minY - 1)));
  const int y1 = std::min(bounds_.y + bounds_.height, static_cast<int>(std::ceil(maxY + 1)) + 1);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t r8 = Byte(color.r), g8 = Byte(color.g), b8 = Byte(color.b), a8 = Byte(color.a);
  const uint32_t solid = 0xff000000u | r8 << 16 | g8 << 8 | b8;
  const uint32_t premultiplied =
      a8 << 24 | (r8 * a8 + 127) / 255 << 16 | (g8 * a8 + 127) / 255 << 8 | (b8 * a8 + 127) / 255;
  const uint32_t keep = 255 - a8;
  int dirtyX0 = x1, dirtyX1 = x0, dirtyY0 = y1, dirtyY1 = y0;
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    float outerLo = -1e30f, outerHi = 1e30f, innerLo = -1e30f, innerHi = 1e30f;
    bool empty = false;
    for (const Level& p : level_) {  // level edges: the whole row is in or out
      const float base = p.ny * py - p.c;
      empty |= base > p.outer;
      if (base > p.inner) innerLo = 1e30f;
    }
    for (const Limit& p : right_) {
      outerHi = std::min(outerHi, p.outer + p.slope * py);
      innerHi = std::min(innerHi, p.inner + p.slope * py);
    }
    for (const Limit& p : left_) {
      outerLo = std::max(outerLo, p.outer + p.slope * py);
      innerLo = std::max(innerLo, p.inner + p.slope * py);
    }
    empty |= outerLo > outerHi;
    if (empty) continue;
    const int from = std::max(x0, static_cast<int>(std::ceil(outerLo - 0.5f)));
    const int to = std::min(x1 - 1, static_cast<int>(std::floor(outerHi - 0.5f)));
    if (from > to) continue;
    uint32_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
    // Pixels whose centre lies inside every edge's soft band are wholly covered; only the fringe
    // on either side needs its coverage worked out.
    // (A row in the soft band of a level edge has none.)
    int solidFrom = to + 1, solidTo = to;
    if (innerLo <= innerHi) {
      solidFrom = static_cast<int>(
          std::ceil(std::clamp(innerLo - 0.5f, static_cast<float>(from), static_cast<float>(to + 1))));
      solidTo = static_cast<int>(
          std::floor(std::clamp(innerHi - 0.5f, static_cast<float>(from - 1), static_cast<float>(to))));
    }
    // The soft edges that reach into this row's pixels: an edge inside whose soft band the whole
    // row lies cannot be the nearest outside one (a circle has dozens of edges, a pixel two).
    near.clear();
    const float left = static_cast<float>(from) + 0.5f, right = static_cast<float>(to) + 0.5f;
    for (const Plane& p : planes) {
      if (p.hard) continue;
      const float inner = grow - 0.5f, base = p.ny * py - p.c;
      if (std::max(p.nx * left, p.nx * right) + base > inner - 1e-3f) near.push_back(&p);
    }
    const auto fringe = [&](int x) {
      const float px = static_cast<float>(x) + 0.5f;
      float cover = 1;
      if (px < innerLo || px > innerHi) {
        float outside = -1e30f;
        for (const Plane* p : near) outside = std::max(outside, p->nx * px + p->ny * py - p->c);
        cover = std::clamp(grow + 0.5f - outside, 0.0f, 1.0f);
      }
      const uint32_t a = (a8 * Byte(cover) + 127) / 255;
      if (a == 0) return;
      if (a == 255) {
        row[x] = solid;
      } else {
        row[x] = Over(row[x], a, (r8 * a + 127) / 255, (g8 * a + 127) / 255, (b8 * a + 127) / 255);
      }
    };
    if (solidFrom > solidTo) {
      for (int x = from; x <= to; ++x) fringe(x);
    } else {
      for (int x = from; x < solidFrom; ++x) fringe(x);
      if (a8 == 255) {
        std::fill(row + solidFrom, row + solidTo + 1, solid);
      } else {
        for (int x = solidFrom; x <= solidTo; ++x) row[x] = OverPacked(row[x], premultiplied, keep);
      }
      for (int x = solidTo + 1; x <= to; ++x) fringe(x);
    }
    dirtyX0 = std::min(dirtyX0, from);
    dirtyX1 = std::max(dirtyX1, to + 1);
    dirtyY0 = std::min(dirtyY0, y);
    dirtyY1 = std::max(dirtyY1, y + 1);
  }
  if (dirtyX0 >= dirtyX1) return;
  if (dirty_.Empty()) {
    dirty_ = {dirtyX0, dirtyY0, dirtyX1 - dirtyX0, dirtyY1 - dirtyY0};
    return;
  }
  const int left = std::min(dirty_.x, dirtyX0), top = std::min(dirty_.y, dirtyY0);
  const int right = std::max(dirty_.x + dirty_.width, dirtyX1),
            bottom = std::max(dirty_.y + dirty_.height, dirtyY1);
  dirty_ = {left, top, right - left, bottom - top};
}

void ShapeLayer::StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                                Color color) {
  if (points.size() < 2) return;
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).Length();
  // Each point's offsets to either side, across the direction to the next point.
  const auto sides = [&](size_t i, float along, Vector2& left, Vector2& right) {
    Vector2 dir = i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
    const float length = dir.Length();
    dir = length > 0 ? dir / length : Vector2{0, 0};
    const float t = total > 0 ? along / total : 0;
    const float half = std::max(0.0f, Lerp(startWidth, endWidth, t) / 2);
    left = points[i] + Vector2{-dir.y, dir.x} * half;
    right = points[i] - Vector2{-dir.y, dir.x} * half;
  };
  Vector2 left, right;
  float along = 0;
  sides(0, 0, left, right);
  for (size_t i = 1; i < points.size(); ++i) {
    along += (points[i] - points[i - 1]).Length();
    Vector2 nextLeft, nextRight;
    sides(i, along, nextLeft, nextRight);
    // Where quads meet, and at the stroke's ends, the edge is hard; along the sides it is soft.
    const Vector2 quad[4] = {left, nextLeft, nextRight, right};
    const bool hard[4] = {false, true, false, true};
    FillConvex(quad, color, hard, 0.5f);
    left = nextLeft;
    right = nextRight;
  }
}

PixelBox ShapeLayer::Take() {
  const PixelBox box = dirty_;
  dirty_ = {};
  if (straight_.empty()) {  // v * 255 / a rounded, for every alpha and channel
    straight_.resize(256 * 256);
    for (uint32_t a = 1; a < 256; ++a)
      for (uint32_t v = 0; v < 256; ++v)
        straight_[a * 256 + v] = static_cast<uint8_t>(std::min(255u, (v * 255 + a / 2) / a));
  }
  for (int y = box.y; y < box.y + box.height; ++y) {
    uint32_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
    for (int x = box.x; x < box.x + box.width; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      if (a == 0 || a == 255) continue;
      const uint8_t* straight = straight_.data() + a * 256;
      row[x] = a << 24 | uint32_t{straight[(p >> 16) & 0xff]} << 16 |
               uint32_t{straight[(p >> 8) & 0xff]} << 8 | straight[p & 0xff];
    }
  }
  return box;
}

void ShapeLayer::ClearBox(PixelBox box) {
  if (!pixels_) return;
  for (int y = box.y; y < box.y + box.height; ++y)
    std::memset(pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + box.x, 0,
                static_cast<size_t>(box.width) * sizeof(uint32_t));
}

}  // namespace engine
