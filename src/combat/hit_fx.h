#pragma once

#include "platform/core/component.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace md {

// The HUD's hit counter: counts the opponent's hits in a streak, pops up with each one and soon
// fades, so that it never hangs over the fight; a hit within the streak's time after the last one
// counts on (shown again), a later one starts again at 1.
class HitFx : public engine::Component {
 public:
  static constexpr float kShownSeconds = 0.7f;
  static constexpr float kFadePerSecond = 2;
  static constexpr float kStreakSeconds = 2.5f;
  static constexpr float kPopScale = 2;
  static constexpr float kPopSeconds = 0.2f;

  engine::Text* valueHit = nullptr;

  void Awake() override;
  void Update() override;
  void AddHit();

 private:
  engine::CanvasGroup* canvasGroup = nullptr;  // on the same object, found at creation
  int value = 0;
  float timeToHide = kShownSeconds;
  float streakLeft = kStreakSeconds;
};

}  // namespace md
