#pragma once

#include <vector>

#include "data/enums.h"
#include "platform/core/component.h"

namespace md {

// The merge board arrives with the board work; until then these hold what the battle already calls.

class ItemSkill : public engine::Component {
 public:
  void BlockSkill(bool state) { (void)state; }
};

class Slot : public engine::Component {
 public:
  SlotState state = SlotState::Empty;
  ItemSkill* itemSkill = nullptr;
};

class SpawnItemButton : public engine::Component {
 public:
  bool IsActived() const { return isActived; }
  void IsActived(bool value) { isActived = value; }

 private:
  bool isActived = false;
};

class SkillSlotManager : public engine::Component {
 public:
  std::vector<Slot*> slots;
  SpawnItemButton* spawnMeleeBtn = nullptr;
  SpawnItemButton* spawnRangedBtn = nullptr;

  void Init() {}
  void IsLockMerge() {}
};

}  // namespace md
