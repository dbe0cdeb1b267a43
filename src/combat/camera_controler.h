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
  // The height (a fraction of the screen, from the bottom) where the board begins: framing the fight,
  // the fighters' heads stay below the bars and their feet above this line.
  float feetLine = 0;

  // How hard a shake is: a heavy hit, or the knockout that ends the fight.
  enum class ShakeKind { HeavyHit, Knockout };

  void SetTarget(engine::Transform& target, bool state, float size = 4);
  void Update() override;
  // Shakes the view briefly over the framing (the caller checks the player's switch). A stronger
  // shake replaces a weaker one still running; the fight never sees it: the shake draws from no
  // random sequence and the framing goes on from where it would be without it.
  void Shake(ShakeKind kind);
  bool Shaking() const { return shakeLeft_ > 0; }
  // Where the camera stands without the shake.
  engine::Vector3 FramedPosition() const;

 private:
  // This frame's shake offset (none once it has run out), for a view of half-height `size`.
  engine::Vector3 NextShake(float size);
  void ShowCloseUpBars(bool shown);

  bool isFollowTarget = false;
  engine::WeakObject followTarget;  // the followed node's object; it may go first
  float sizeValue = 4;
  float shakeLeft_ = 0, shakeSeconds_ = 0, shakeReach_ = 0;
  engine::Vector3 shakeOffset_{};  // what the last frame added to the framed position
};

}  // namespace md
