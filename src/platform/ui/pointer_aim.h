#pragma once

#include <optional>

#include "platform/core/math.h"

namespace engine {

class Backend;
class Engine;
class GameObject;

// The screen point (viewport pixels, y up) a finger aims at on an object: a UI element's rectangle
// centre, a world object's origin, through the main camera; nullopt while the object is hidden or
// there is no camera. Scripts, autoplay and tests all aim through this.
std::optional<Vector2> ScreenCentreOf(Engine& engine, const GameObject& object);

// A drag as a finger makes it, one pointer event a frame: the press, `moves` moves (kMoves unless
// told) ending on the target, the release.
class PointerDrag {
 public:
  static constexpr int kMoves = 10;

  // Queues the press for the coming frame.
  void Start(Backend& backend, Vector2 from, Vector2 to, int moves = kMoves);
  // Queues the next move, or the release after the last one; once a frame after Start. False when
  // the release has been queued (or no drag runs).
  bool Next(Backend& backend);
  bool active() const { return active_; }

 private:
  Vector2 from_, to_;
  int moves_ = 0;
  int totalMoves_ = kMoves;
  bool active_ = false;
};

}  // namespace engine
