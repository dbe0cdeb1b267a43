#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace engine {

// Shapes as triangles for a GPU (and where there is no layer, or into a picture): the same convex
// shapes and strokes the ShapeLayer rasterises, their one-pixel soft edge a thin ring of vertices
// fading to transparent. Vertices and indices keep their room from frame to frame, so a steady
// frame allocates nothing.
class ShapeMesh {
 public:
  struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
  };
  struct Vertex {
    float x = 0, y = 0;
    Rgba color;
  };

  ShapeMesh();

  // The soft edge is a pixel wide, centred on the outline moved out by `grow` pixels (as
  // ShapeLayer::FillConvex).
  void Convex(std::span<const Vector2> points, Color color, float grow = 0);
  // A stroke whose width changes evenly from the first point to the last: soft along its sides,
  // cut sharp at its ends (as ShapeLayer::StrokePolyline).
  void Stroke(std::span<const Vector2> points, float startWidth, float endWidth, Color color);
  // An ellipse about `centre` with half axes `axisX` and `axisY`, with as many sides as keep it
  // within a small part of a pixel of the true curve.
  void Ellipse(Vector2 centre, Vector2 axisX, Vector2 axisY, Color color);
  // A box with hard edges.
  void Box(float x, float y, float width, float height, Color color);

  bool empty() const { return indices_.empty(); }
  void Clear();
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

  // The sides of an ellipse of this radius (pixels).
  static int EllipseSides(float radius);

 private:
  int Add(Vector2 p, Rgba color);
  void Triangle(int a, int b, int c);

  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<int> inner_, outerIn_, outerOut_;  // a convex shape's ring, by point
  std::vector<Vector2> outline_;
  std::vector<Vector2> ring_;  // an ellipse's outline
};

}  // namespace engine
