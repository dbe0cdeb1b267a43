/*
 * Scrolls the content by setting its local y, led by the pointer during a drag and by the last
 * drag speed afterwards. Update turns the normalised position into canvas units, changes it and
 * stores it clamped. No offset is kept beside it, so the content's transform is the one record of
 * the position.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace engine {

float ScrollRect::scrollRange() const {
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  const RectTransform* inner = content.Get();
  if (!viewport || !inner) return 0;
  return std::max(0.0f, inner->size.y - viewport->size.y);
}

float ScrollRect::normalizedPosition() const {
  const RectTransform* inner = content.Get();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  const float range = scrollRange();
  if (!inner || !viewport || range <= 0) return 0;
  // Local y of the viewport's upper edge, where the content's top rests at position 0. A 600-high
  // viewport with pivot 0.5 gives 300; content 1000 high has a range of 400, so y 500 means (500 -
  // 300) / 400 = 0.5.
  const float top = viewport->size.y * (1 - viewport->pivot.y);
  return std::clamp((inner->transform().localPosition.y - top) / range, 0.0f, 1.0f);
}

void ScrollRect::SetNormalizedPosition(float value) {
  RectTransform* inner = content.Get();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  if (!inner || !viewport) return;
  const float top = viewport->size.y * (1 - viewport->pivot.y);
  inner->transform().localPosition.y = top + std::clamp(value, 0.0f, 1.0f) * scrollRange();
}

void ScrollRect::Update() {
  const Camera* camera = engine().mainCamera();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  if (!camera || !viewport || !content) return;
  const Input& input = engine().input;
  const Vector3 world = camera->ScreenToWorldPoint(input.mousePosition());
  const float pointerY = transform().InverseTransformPoint(world).y;
  const float dt = engine().clock.unscaledDeltaTime;
  if (input.GetMouseButtonDown() && viewport->ContainsWorldPoint(world)) {
    dragging_ = true;
    velocity_ = 0;
    lastPointerY_ = pointerY;
  }
  const float range = scrollRange();
  float position = normalizedPosition() * range;
  if (dragging_ && input.GetMouseButton()) {
    const float moved = pointerY - lastPointerY_;
    position += moved;
    if (dt > 0) velocity_ = moved / dt;
    lastPointerY_ = pointerY;
  } else {
    if (dragging_) dragging_ = false;
    position += velocity_ * dt;
    // The power of dt makes the slowing independent of the frame rate: 400 units per second fall
    // to 54 after one second of coasting.
    velocity_ *= std::pow(decelerationPerSecond, dt);
    if (std::abs(velocity_) < 1) velocity_ = 0;
  }
  if (position < 0 || position > range) velocity_ = 0;
  SetNormalizedPosition(range > 0 ? std::clamp(position, 0.0f, range) / range : 0);
}

}  // namespace engine
