/*
 * Maps between screen pixels and world units for an orthographic view, and keeps the engine's main
 * camera pointer in step with the component's life. Both conversions start from ViewCenter, so a
 * lens shift moves them together and they undo each other on x and y.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"

namespace engine {

void Camera::Awake() {
  if (isMain) engine().SetMainCamera(this);
}

void Camera::OnDestroy() {
  // Another camera may have become the main one since Awake; that one must stay.
  if (engine().mainCamera() == this) engine().SetMainCamera(nullptr);
}

float Camera::aspect() const {
  const Vector2 screen = engine().backend().ScreenSize();
  return screen.y > 0 ? screen.x / screen.y : 9.0f / 16.0f;
}

Vector3 Camera::ViewCenter() const {
  const Vector3 position = transform().Position();
  const float height = 2 * orthographicSize, width = height * aspect();
  // With orthographicSize 5 and lensShift.y 0.25 the centre lies 2.5 units below the camera, which
  // then shows a quarter of the height above the middle.
  return {position.x - lensShift.x * width, position.y - lensShift.y * height, position.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
  const Vector2 size = engine().backend().ScreenSize();
  const Vector3 center = ViewCenter();
  const float halfHeight = orthographicSize, halfWidth = orthographicSize * aspect();
  const float nx = size.x > 0 ? screen.x / size.x : 0.5f, ny = size.y > 0 ? screen.y / size.y : 0.5f;
  return {center.x + (nx * 2 - 1) * halfWidth, center.y + (ny * 2 - 1) * halfHeight, 0};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector2 size = engine().backend().ScreenSize();
  const Vector3 center = ViewCenter();
  const float halfHeight = orthographicSize, halfWidth = orthographicSize * aspect();
  const float nx = (world.x - center.x) / halfWidth, ny = (world.y - center.y) / halfHeight;
  return {(nx + 1) / 2 * size.x, (ny + 1) / 2 * size.y};
}

}  // namespace engine
