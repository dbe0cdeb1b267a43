/*
 * Each frame this turns a drag, leftover velocity and wheel notches into one offset in canvas
 * units, clamps it to the scroll range and moves the content to it. The content's transform holds
 * the real position: Update reads it back first, so a SetNormalizedPosition made elsewhere is
 * carried on from, not overwritten. The indicator is placed last, from the position just set.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace engine {

float ScrollRect::scrollRange() const {
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  const RectTransform* inner = content.Get();
  if (!viewport || !inner) return 0;
  // A 1500-high content in a 600-high viewport can travel 900; one that fits gives 0, which
  // callers treat as nothing to scroll.
  return std::max(0.0f, inner->size.y - viewport->size.y);
}

float ScrollRect::normalizedPosition() const {
  const RectTransform* inner = content.Get();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  const float range = scrollRange();
  if (!inner || !viewport || range <= 0) return 0;
  // The viewport's upper edge in its own space: height 600 with pivot 0.5 gives 300. Content at y
  // 300 is then at 0, and at y 750, with range 900, at 0.5.
  const float top = viewport->size.y * (1 - viewport->pivot.y);
  return std::clamp((inner->transform().LocalPosition().y - top) / range, 0.0f, 1.0f);
}

void ScrollRect::SetNormalizedPosition(float value) {
  RectTransform* inner = content.Get();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  if (!inner || !viewport) return;
  const float top = viewport->size.y * (1 - viewport->pivot.y);
  Transform& moved = inner->transform();
  const Vector3 at = moved.LocalPosition();
  moved.SetLocalPosition({at.x, top + std::clamp(value, 0.0f, 1.0f) * scrollRange(), at.z});
}

bool ScrollRect::OnTopAt(Vector2 screen) const {
  const Graphic* top = engine().ui().HitTest(screen);
  // The hit is usually a graphic inside the content, so any ancestor that is this object counts as
  // its own.
  for (const GameObject* o = top ? &top->gameObject() : nullptr; o; o = o->parent())
    if (o == &gameObject()) return true;
  return false;
}

void ScrollRect::Update() {
  const Camera* camera = engine().mainCamera();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  if (!camera || !viewport || !content) return;
  Input& input = engine().input;
  const Vector3 world = camera->ScreenToWorldPoint(input.mousePosition());
  const float pointerY = transform().InverseTransformPoint(world).y;
  const float dt = engine().clock.unscaledDeltaTime;
  if (input.GetMouseButtonDown() && viewport->ContainsWorldPoint(world) && OnTopAt(input.mousePosition())) {
    dragging_ = true;
    velocity_ = 0;
    lastPointerY_ = pointerY;
  }
  const float range = scrollRange();
  float position = normalizedPosition() * range;
  // Tested at this element's own origin, not under the pointer, so the wheel works wherever the
  // pointer rests.
  if (input.wheel() != 0 && OnTopAt(camera->WorldToScreenPoint(transform().Position()))) {
    position -= input.TakeWheel() * kWheelStep;  // turned away from the player: towards the top
    velocity_ = 0;
  }
  if (dragging_ && input.GetMouseButton()) {
    const float moved = pointerY - lastPointerY_;
    position += moved;
    // A frame of zero length keeps the last velocity rather than dividing by zero.
    if (dt > 0) velocity_ = moved / dt;
    lastPointerY_ = pointerY;
  } else {
    if (dragging_) dragging_ = false;
    position += velocity_ * dt;
    // The power makes coasting independent of frame rate: two half-second steps keep about 0.367
    // each, together 0.135.
    velocity_ *= std::pow(decelerationPerSecond, dt);
    if (std::abs(velocity_) < 1) velocity_ = 0;
  }
  if (position < 0 || position > range) velocity_ = 0;
  position = std::clamp(position, 0.0f, range);
  SetNormalizedPosition(range > 0 ? position / range : 0);
  ShowIndicator(std::abs(position - lastPosition_) > kMovedSlop);
  lastPosition_ = position;
}

void ScrollRect::ShowIndicator(bool moved) {
  Image* bar = indicator.Get();
  const RectTransform* viewport = gameObject().GetComponent<RectTransform>();
  const RectTransform* inner = content.Get();
  if (!bar || !viewport || !inner) return;
  restingSeconds_ = moved ? 0 : restingSeconds_ + static_cast<double>(engine().clock.unscaledDeltaTime);
  // After 0.75 s at rest this is 0.5, so the bar shows at half its opacity.
  const double faded = std::clamp((restingSeconds_ - kIndicatorHold) / kIndicatorFade, 0.0, 1.0);
  const bool shown = faded < 1 && scrollRange() > 0;
  if (bar->gameObject().activeSelf() != shown) bar->gameObject().SetActive(shown);
  if (!shown) return;
  bar->color.a = static_cast<float>(1 - faded) * indicatorOpacity;
  RectTransform* rect = bar->gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  // The bar's share of the track is the viewport's share of the content.
  const float track = viewport->size.y;
  // For a 600 viewport and 1500 content the bar is 240 long.
  const float length = std::clamp(track * track / std::max(track, inner->size.y), kIndicatorMinimum, track);
  const float top = track * (1 - viewport->pivot.y);
  rect->size.y = length;
  rect->pivot.y = 0.5f;
  const Vector3 at = bar->transform().LocalPosition();
  // The bar's centre travels track minus length, here 360: from 180 at the top to -180 at the
  // bottom with a centred viewport pivot.
  bar->transform().SetLocalPosition({at.x, top - length / 2 - normalizedPosition() * (track - length), at.z});
}

}  // namespace engine
