#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"
#include "skins/skin_info.h"

namespace engine {
class Animator;
}

namespace md {

class SkinItem;

// The equip offer after a level reward unlock.
class EquipSkinOnUnlock : public engine::Component {
 public:
  SkinInfo skinInfo;
  engine::Button* unlockButton = nullptr;
  engine::Button* closeButton = nullptr;
};

// The skin of the opponent just beaten, offered after a won fight (reward 3).
class UnlockSkinPanel : public engine::Component {
 public:
  SkinItem* skinItem = nullptr;
  engine::Button* unlockBtn = nullptr;
  engine::Button* laterBtn = nullptr;
  EquipSkinOnUnlock* equipSkinOnUnlock = nullptr;
  engine::Animator* anim = nullptr;

  void Init(const SkinInfo& info) { (void)info; }
  void OnReward() {}
};

}  // namespace md
