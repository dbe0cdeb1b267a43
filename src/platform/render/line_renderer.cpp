/*
 * Converts the world points to pixels and passes them to the painter as one stroke, its widths
 * scaled by the view's pixels per unit.
 */
#include "platform/render/line_renderer.h"

namespace engine {

void LineRenderer::SetPosition(size_t index, Vector3 position) {
  if (index >= positions_.size()) positions_.resize(index + 1);
  positions_[index] = position;
}

void LineRenderer::Draw(Painter& painter, const WorldView& view) {
  if (positions_.size() < 2 || color.a <= 0 || (startWidth <= 0 && endWidth <= 0)) return;
  // Clearing keeps the capacity, so later frames need no new allocation.
  pixels_.clear();
  for (const Vector3& p : positions_) pixels_.push_back(view.ToPixels(p));
  painter.StrokePolyline(pixels_, startWidth * view.pixelsPerUnit, endWidth * view.pixelsPerUnit, color);
}

}  // namespace engine
