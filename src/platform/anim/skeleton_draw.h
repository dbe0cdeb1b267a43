#pragma once

#include <vector>

#include "platform/anim/skeleton.h"

namespace engine {

class Painter;

// The outline of a filled shape (or the points of a polyline) mapped by `m`, with enough segments
// on curves that they look round at `pixelsPerUnit` (the size of one unit after `m`).
void ShapeOutline(const AttachmentData& shape, const Affine2& m, float pixelsPerUnit,
                  std::vector<Vector2>& out);

// Grows [min, max] to hold the shape mapped by `m` (curves exactly, strokes with their width).
void GrowBounds(const AttachmentData& shape, const Affine2& m, Vector2& min, Vector2& max);

// Draws every slot back to front; `toPixels` maps skeleton space to painter pixels.
void DrawSkeleton(Painter& painter, const Skeleton& skeleton, const Affine2& toPixels, Color tint,
                  std::vector<Vector2>& scratch);

}  // namespace engine
