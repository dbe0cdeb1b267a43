#pragma once

#include <cmath>
#include <numbers>

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace md {

// Bobs a pointing hand toward its target and back, so the eye finds it; the object's rest place is
// where it was built.
class PointerBob : public engine::Component {
 public:
  static constexpr float kPeriod = 0.9f;     // seconds
  static constexpr float kDistance = 18.0f;  // canvas units along the finger

  void Awake() override { rest_ = transform().LocalPosition(); }
  void OnEnable() override { phase_ = 0; }
  void Update() override {
    phase_ = std::fmod(phase_ + engine().clock.deltaTime / kPeriod, 1.0f);
    // Out and back along the finger (up and to the left), easing at both ends.
    const float away = kDistance * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * phase_));
    transform().SetLocalPosition(rest_ + engine::Vector3{0.45f * away, -away, 0});
  }

 private:
  engine::Vector3 rest_;
  float phase_ = 0;
};

}  // namespace md
