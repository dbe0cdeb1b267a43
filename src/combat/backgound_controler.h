#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace md {

// The stage background's light: it darkens while a fighter charges and comes back after.
class BackgoundControler : public engine::Component {
 public:
  static constexpr float kTurnOffSeconds = 1;
  static constexpr float kTurnOnSeconds = 0.5f;

  engine::SpriteRenderer* background = nullptr;  // on the same object or a child, found at creation
  engine::Color newColor{0.35f, 0.3f, 0.5f, 1};  // the darkened tint

  void Awake() override;
  void OnTurnOffLight();
  void OnTurnOnLight();

 private:
  // The last call wins: whatever was tweening the colour stops where it is.
  void TweenColor(engine::Color to, float seconds);
};

}  // namespace md
