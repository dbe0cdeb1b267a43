#pragma once

#include "data/enums.h"
#include "platform/core/component.h"

namespace engine {
class AudioSource;
}

namespace md {

// A pooled effect copy: plays its sound when shown and returns to its pool after a fixed time.
class PoolObject : public engine::Component {
 public:
  PoolType poolType = PoolType::MeleeFx;
  float deactivationDelay = 1;  // seconds shown

  void PlayAudio();
  void OnDeActive();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float remainingDeactivationTime = 1;
  engine::AudioSource* audioSource = nullptr;
};

}  // namespace md
