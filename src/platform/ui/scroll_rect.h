#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_kinds.h"

namespace engine {

// Clips its subtree to its rectangle, for drawing and for pointer hits.
class RectMask : public Component {
 public:
  static constexpr uint32_t kKinds = kRectMaskKind;
};

// Drags `content` vertically inside this element's rectangle, with a little inertia; the mouse wheel
// (or a two-finger scroll) moves it too. Both only while nothing covers it. A press that turns into a
// drag does not click the button under it (the UI cancels clicks that travel). An `indicator` shows
// where the content stands while it moves, and fades once it rests.
class ScrollRect : public Component {
 public:
  static constexpr float kWheelStep = 160;        // canvas units a notch of the wheel moves
  static constexpr float kIndicatorMinimum = 60;  // the indicator's least height
  static constexpr double kIndicatorHold = 0.6;   // seconds it stays after the content stops
  static constexpr double kIndicatorFade = 0.3;   // seconds it then takes to fade
  static constexpr float kMovedSlop = 0.01f;      // canvas units of a frame's move that are rest

  Weak<RectTransform> content;           // a child, pivot at its top, laid out downwards
  Weak<Image> indicator;                 // a thin bar in this element, at its right edge
  float indicatorOpacity = 0.75f;        // the bar's opacity while it shows
  float decelerationPerSecond = 0.135f;  // velocity kept after a second of coasting

  void Update() override;
  // 0 at the top, 1 at the bottom.
  float normalizedPosition() const;
  void SetNormalizedPosition(float value);
  float scrollRange() const;

 private:
  // Nothing covers the scrolling area at this screen point: what a tap there reaches is its own.
  bool OnTopAt(Vector2 screen) const;
  void ShowIndicator(bool moved);

  bool dragging_ = false;
  float lastPointerY_ = 0;  // canvas units
  float velocity_ = 0;      // canvas units per second
  float lastPosition_ = 0;
  double restingSeconds_ = kIndicatorHold + kIndicatorFade;
};

}  // namespace engine
