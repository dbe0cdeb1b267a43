/*
 * Draws the same shapes as triangles through a small software rasteriser and as pixels through the
 * shape layer, then measures how far the two images differ. Both paths end in plain colours over
 * one common ground, which makes straight-alpha vertices comparable with premultiplied pixels.
 * Each shape has its own limits for the mean and the largest difference. A second test looks at
 * the mesh alone: how finely rounds are divided and which inputs must add no triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/shape_layer.h"
#include "platform/render/shape_mesh.h"

namespace engine::testing {
namespace {

// Side of both images in pixels. The shapes below stay inside it, since nothing beyond the edge is
// drawn or compared.
constexpr int kSize = 96;
using Rgb = std::array<float, 3>;
// Compare takes a pixel of exactly this colour as untouched, so a shape painted in it would go
// unmeasured.
const Rgb kGround{0.2f, 0.3f, 0.4f};

// Draws a mesh as a GPU does: each pixel sampled at its centre (shared edges drawn once, by the
// top-left rule), colours interpolated across the triangle, blended over what is there.
std::vector<Rgb> DrawMesh(const ShapeMesh& mesh) {
  std::vector<Rgb> out(kSize * kSize, kGround);
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    std::array<ShapeMesh::Vertex, 3> p{v[static_cast<size_t>(idx[t])], v[static_cast<size_t>(idx[t + 1])],
                                       v[static_cast<size_t>(idx[t + 2])]};
    const auto edge = [](const ShapeMesh::Vertex& a, const ShapeMesh::Vertex& b, float x, float y) {
      // Twice the signed area of a, b and the point; the sign tells the side of the edge. For
      // (0,0), (4,0) and (0,4) it is 4 * 4 - 0 * 0 = 16, for an area of 8.
      return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    };
    float area = edge(p[0], p[1], p[2].x, p[2].y);
    // A triangle without area covers nothing, and the shares below divide by the area.
    if (std::fabs(area) < 1e-9f) continue;
    // Brings all triangles to one winding, so that inside means positive for all three edges.
    // Whole vertices are swapped, so colours stay with their corners.
    if (area < 0) {
      std::swap(p[1], p[2]);
      area = -area;
    }
    // With y down and this winding, an edge is top (level, going left) or left (going up).
    const auto topLeft = [](const ShapeMesh::Vertex& a, const ShapeMesh::Vertex& b) {
      return (a.y == b.y && b.x < a.x) || b.y < a.y;
    };
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        float w[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          // Corner k is weighed by the edge opposite it: for k = 0 that runs from p[1] to p[2].
          // The three weights add up to the area, so the shares add up to 1.
          const auto& a = p[static_cast<size_t>((k + 1) % 3)];
          const auto& b = p[static_cast<size_t>((k + 2) % 3)];
          w[k] = edge(a, b, px, py);
          // Two triangles of the same winding run along a shared edge in opposite directions, so
          // just one of them claims a pixel centre lying on it. Blending it twice would show in
          // translucent shapes.
          inside &= w[k] > 0 || (w[k] == 0 && topLeft(a, b));
        }
        if (!inside) continue;
        float c[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
          const ShapeMesh::Rgba& q = p[static_cast<size_t>(k)].color;
          const float share = w[k] / area;
          c[0] += share * q.r / 255;
          c[1] += share * q.g / 255;
          c[2] += share * q.b / 255;
          c[3] += share * q.a / 255;
        }
        Rgb& d = out[static_cast<size_t>(y * kSize + x)];
        // Vertex colours are not premultiplied, so alpha is applied here: red 0.1 at alpha 0.5
        // over the ground's 0.2 gives 0.15. Later triangles blend over the result of earlier ones.
        for (int ch = 0; ch < 3; ++ch)
          d[static_cast<size_t>(ch)] = c[ch] * c[3] + d[static_cast<size_t>(ch)] * (1 - c[3]);
      }
  }
  return out;
}

// The layer's premultiplied pixels over the same ground.
std::vector<Rgb> DrawLayer(const std::function<void(ShapeLayer&)>& draw) {
  std::vector<uint32_t> pixels(kSize * kSize, 0);
  ShapeLayer layer;
  // The layer draws into the caller's buffer, which starts out fully transparent.
  layer.Attach(pixels.data(), kSize, {0, 0, kSize, kSize});
  draw(layer);
  std::vector<Rgb> out(kSize * kSize);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Alpha is in the top byte, with red, green and blue at shifts 16, 8 and 0. The colour already
    // includes alpha, so it is added unscaled. An untouched pixel is 0 and yields exactly the
    // ground, which Compare relies on.
    const uint32_t p = pixels[i];
    const float a = static_cast<float>(p >> 24) / 255;
    for (int ch = 0; ch < 3; ++ch)
      out[i][static_cast<size_t>(ch)] =
          static_cast<float>((p >> (16 - 8 * ch)) & 0xff) / 255 + kGround[static_cast<size_t>(ch)] * (1 - a);
  }
  return out;
}

struct Gap {
  double mean = 0;  // over the pixels either drawing touched
  double most = 0;
};

Gap Compare(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
  Gap gap;
  long touched = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    double d = 0;
    bool drawn = false;
    for (size_t ch = 0; ch < 3; ++ch) {
      // A pixel's difference is that of its worst channel, on a scale from 0 to 1.
      d = std::max(d, static_cast<double>(std::fabs(a[i][ch] - b[i][ch])));
      drawn |= a[i][ch] != kGround[ch] || b[i][ch] != kGround[ch];
    }
    // Ground that neither drawing touched would dilute the mean and let small shapes pass too
    // easily.
    if (!drawn) continue;
    ++touched;
    gap.mean += d;
    gap.most = std::max(gap.most, d);
  }
  // With nothing touched the gap stays zero, so two blank images count as equal; the caller
  // therefore checks first that the mesh is not empty.
  if (touched) gap.mean /= static_cast<double>(touched);
  return gap;
}

// Corners lie on the circle, starting at angle 0, and the first is not repeated at the end. Four
// sides give the offsets (r,0), (0,r), (-r,0) and (0,-r).
std::vector<Vector2> Round(Vector2 centre, float radius, int sides) {
  std::vector<Vector2> points;
  for (int s = 0; s < sides; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(sides) * 2 * kPi;
    points.push_back(centre + Vector2{std::cos(a), std::sin(a)} * radius);
  }
  return points;
}

// Each shape as triangles against the layer's rasterising of it: the same coverage inside, at the
// edges within a small part of a pixel's weight.
TEST(ShapeMesh, TrianglesCoverAsTheLayerDoes) {
  // The translucent colour reveals areas covered twice, which an opaque one would hide.
  const Color red{0.9f, 0.1f, 0.1f, 1}, glass{0.1f, 0.8f, 1, 0.5f};
  const std::vector<Vector2> triangle{{10.3f, 12.7f}, {80.2f, 20.1f}, {30.6f, 85.4f}};
  const std::vector<Vector2> square{{48, 10}, {86, 48}, {48, 86}, {10, 48}};
  const std::vector<Vector2> spike{{10, 50}, {88, 44}, {12, 58}};
  const std::vector<Vector2> disc = Round({48.3f, 47.6f}, 30.2f, 48);
  const std::vector<Vector2> stroke{{10, 80}, {30, 40}, {60, 30}, {88, 12}};
  // With 512 sides the polygon strays less than 0.001 pixel from a circle of radius 36, so it can
  // stand in for the true round.
  const std::vector<Vector2> fine = Round({48, 48}, 36, 512);
  struct Case {
    const char* name;
    std::function<void(ShapeMesh&)> mesh;
    std::function<void(ShapeLayer&)> layer;
    double meanAtMost, mostAtMost;
  };
  const Case cases[] = {
      {"triangle", [&](ShapeMesh& m) { m.Convex(triangle, red); },
       [&](ShapeLayer& l) { l.FillConvex(triangle, red); }, 0.02, 0.25},
      {"square, translucent", [&](ShapeMesh& m) { m.Convex(square, glass); },
       [&](ShapeLayer& l) { l.FillConvex(square, glass); }, 0.01, 0.05},
      {"spike", [&](ShapeMesh& m) { m.Convex(spike, red); }, [&](ShapeLayer& l) { l.FillConvex(spike, red); },
       0.06, 0.5},
      {"disc", [&](ShapeMesh& m) { m.Convex(disc, red); }, [&](ShapeLayer& l) { l.FillConvex(disc, red); },
       0.02, 0.2},
      {"grown by half a pixel", [&](ShapeMesh& m) { m.Convex(square, red, 0.5f); },
       [&](ShapeLayer& l) { l.FillConvex(square, red, {}, 0.5f); }, 0.02, 0.2},
      {"stroke, widening", [&](ShapeMesh& m) { m.Stroke(stroke, 2, 9, glass); },
       [&](ShapeLayer& l) { l.StrokePolyline(stroke, 2, 9, glass); }, 0.03, 0.35},
      {"ellipse against a fine round",
       [&](ShapeMesh& m) {
         // The two vectors are half axes; equal and at right angles, they make a circle of radius
         // 36.
         m.Ellipse({48, 48}, {36, 0}, {0, 36}, red);
       },
       [&](ShapeLayer& l) { l.FillConvex(fine, red); }, 0.02, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeMesh mesh;
    c.mesh(mesh);
    ASSERT_FALSE(mesh.empty());
    const Gap gap = Compare(DrawMesh(mesh), DrawLayer(c.layer));
    // Printed for passing shapes too, showing how close each comes to its limits.
    std::printf("%s: mean %.4f, most %.3f\n", c.name, gap.mean, gap.most);
    EXPECT_LT(gap.mean, c.meanAtMost);
    EXPECT_LT(gap.most, c.mostAtMost);
  }
}

TEST(ShapeMesh, RoundsGetSidesByTheirSizeAndNothingDegenerateIsDrawn) {
  EXPECT_LT(ShapeMesh::EllipseSides(4), ShapeMesh::EllipseSides(40));
  EXPECT_LT(ShapeMesh::EllipseSides(40), ShapeMesh::EllipseSides(400));
  for (const float radius : {1.0f, 10.0f, 100.0f, 300.0f}) {
    const float sides = static_cast<float>(ShapeMesh::EllipseSides(radius));
    // This is the gap between the middle of a side and the arc over it. Radius 100 needs at least
    // 67 sides to keep it within 0.11.
    EXPECT_LE(radius * (1 - std::cos(kPi / sides)), 0.11f) << radius;  // strays by a tenth of a pixel
  }
  // One mesh takes all the degenerate shapes, so a triangle from any of them would show in the
  // final check: points on a line, one repeated point, two points only, a box without width and a
  // colour with zero alpha.
  ShapeMesh mesh;
  const Vector2 line[] = {{0, 0}, {10, 10}, {20, 20}};
  const Vector2 repeated[] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  mesh.Convex(line, {1, 1, 1, 1});
  mesh.Convex(repeated, {1, 1, 1, 1});
  mesh.Convex(std::span<const Vector2>(line, 2), {1, 1, 1, 1});
  mesh.Box(0, 0, 0, 5, {1, 1, 1, 1});
  const Vector2 square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  mesh.Convex(square, {1, 1, 1, 0});  // invisible
  EXPECT_TRUE(mesh.empty());
  // A closing point equal to the first is one point.
  const Vector2 closed[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  ShapeMesh a, b;
  a.Convex(closed, {1, 1, 1, 1});
  b.Convex(square, {1, 1, 1, 1});
  // Five points with the last closing the ring must give as many indices as the four-point square;
  // a side of no length would otherwise add triangles.
  EXPECT_EQ(a.indices().size(), b.indices().size());
}

}  // namespace
}  // namespace engine::testing
