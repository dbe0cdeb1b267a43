#pragma once

#include "platform/core/component.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace md {

// The HUD's hit counter: counts the opponent's hits in a streak, stays up for a while after the
// last one, then fades; the next hit after the fade starts again at 1.
class HitFx : public engine::Component {
 public:
  static constexpr float kShownSeconds = 2;
  static constexpr float kFadePerSecond = 2;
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
};

}  // namespace md
