#pragma once

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace md {

// Camera framing, stage lights, the hit counter and the effect templates arrive with the combat
// work; until then their calls do nothing.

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

class PrefabsManager : public engine::Component {};

}  // namespace md
