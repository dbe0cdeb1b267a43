#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace md {

// Steers the main camera: frames both fighters (zooming out as they separate, the stage background
// scaling and drifting with it) or, during a charge, closes in on one point.
class CameraControler : public engine::Component {
 public:
  // The camera size at which the background is drawn at its authored size (scale 1).
  static constexpr float kBackgroundFullSize = 12.4f;

  // The close-up overlay: shown while the camera follows a single target.
  engine::WeakObject screamObject;
  // The height (a fraction of the screen, from the bottom) where the HUD's health bars begin: a charge
  // effect held over a fighter's head must stay below it.
  float visibleTop = 1;

  void SetTarget(engine::Transform& target, bool state, float size = 4);
  void Update() override;

 private:
  bool isFollowTarget = false;
  engine::WeakObject followTarget;  // the followed node's object; it may go first
  float sizeValue = 4;
};

}  // namespace md
