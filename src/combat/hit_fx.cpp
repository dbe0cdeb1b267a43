#include "combat/hit_fx.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {
namespace {

// The countdowns run in float frame steps, which drift by microseconds over a few seconds.
constexpr float kTolerance = 1e-5f;

}  // namespace

void HitFx::Awake() {
  canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
}

void HitFx::AddHit() {
  timeToHide = kShownSeconds;
  streakLeft = kStreakSeconds;
  if (canvasGroup) canvasGroup->alpha = 1;
  ++value;
  if (!valueHit) return;
  valueHit->text = std::to_string(value);
  engine::Transform& label = valueHit->transform();
  engine().tweens.Kill(&label);  // a quick second hit restarts the pop
  label.SetLocalScale({kPopScale, kPopScale, kPopScale});
  engine().tweens.Scale(label, {1, 1, 1}, kPopSeconds);
}

void HitFx::Update() {
  if (value < 1) return;
  const float dt = engine().clock.deltaTime;
  streakLeft -= dt;
  if (timeToHide > kTolerance)
    timeToHide -= dt;
  else if (canvasGroup)
    canvasGroup->alpha = std::max(0.0f, canvasGroup->alpha - kFadePerSecond * dt);
  if (streakLeft > kTolerance) return;
  // Without its group the counter has nothing to fade: the streak just ends.
  if (canvasGroup) canvasGroup->alpha = 0;
  value = 0;
}

}  // namespace md
