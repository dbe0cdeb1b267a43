#pragma once

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace md {

// Camera framing, stage lights and the hit counter arrive with the combat work; until then their
// calls do nothing.

class CameraControler : public engine::Component {
 public:
  void SetTarget(engine::Transform& target, bool isCharging, float size) {
    (void)target;
    (void)isCharging;
    (void)size;
  }
};

class BackgoundControler : public engine::Component {
 public:
  void OnTurnOffLight() {}
  void OnTurnOnLight() {}
};

class HitFx : public engine::Component {
 public:
  void AddHit() {}
};

}  // namespace md
