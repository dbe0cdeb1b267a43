#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_kinds.h"

namespace engine {

// Clips its subtree to its rectangle, for drawing and for pointer hits.
class RectMask : public Component {
 public:
  static constexpr uint32_t kKinds = kRectMaskKind;
};

// Drags `content` vertically inside this element's rectangle, with a little inertia. A press that
// turns into a drag does not click the button under it (the UI cancels clicks that travel).
class ScrollRect : public Component {
 public:
  Weak<RectTransform> content;           // a child, pivot at its top, laid out downwards
  float decelerationPerSecond = 0.135f;  // velocity kept after a second of coasting

  void Update() override;
  // 0 at the top, 1 at the bottom.
  float normalizedPosition() const;
  void SetNormalizedPosition(float value);
  float scrollRange() const;

 private:
  bool dragging_ = false;
  float lastPointerY_ = 0;  // canvas units
  float velocity_ = 0;      // canvas units per second
};

}  // namespace engine
