#pragma once

#include <memory>
#include <string>

#include "data/enums.h"
#include "platform/audio/audio_device.h"

namespace md {

// One entry of the skill catalogue; shared by reference (board items and fighters point at it).
class SkillInfo {
 public:
  static constexpr int kLevels = 10;             // per kind; SkillId counts from 0
  static constexpr int kTopLevel = kLevels - 1;  // shown as "10"; it never merges

  // Info
  SkillType Type = SkillType::Melee;
  int SkillId = 0;
  std::string skillIcon;  // content path of the icon
  // Stats
  int basicDame = 0;
  float countDown = 0;
  // Sound
  engine::ClipHandle chargePower;
  engine::ClipHandle spawmClip;
  engine::ClipHandle impactClip;
};

}  // namespace md
