#pragma once

#include <string>
#include <vector>

#include "data/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "text/text_id.h"

namespace md {

class ItemSkill;
class SkillInfo;
class Slot;
class SpawnItemButton;

// The merge board: its slots, the two purchase buttons and the drag. Between fights a press on an
// item starts a drag; the release moves, merges, returns or offers to remove it.
class SkillSlotManager : public engine::Component {
 public:
  std::vector<Slot*> slots;
  SpawnItemButton* spawnMeleeBtn = nullptr;
  SpawnItemButton* spawnRangedBtn = nullptr;

  void Awake() override;
  void Update() override;  // pointer handling
  void InitOrderSlot();
  void Init();
  void SpawnSkillItem();
  Slot* GetSlotEmpty();
  void CreateItemReward(SkillType skillType, int level);
  void CreateItemOnSlot(SkillType skillType, int level);
  void OnReward();
  // The press (`press` true) and release logic: only a press picks an item up.
  void RaycastDetect(bool press);
  void MoveItemSkillCopyToMousePosition();
  void OnItemCarryFail();
  Slot* GetSlotById(int id) const;
  void OnItemMerged(Slot* slotOnMerged);
  void IsLockMerge() { blockMerge = true; }
  void RemoveSkillItem(int Slotid);

  // The merge rule: two items of the same kind and level below the top level make one of the next.
  static bool CanMerge(const SkillInfo& a, const SkillInfo& b);

  bool carrying() const { return skillItemCurrent != nullptr; }
  ItemSkill* draggedCopy() const { return skillItemCurrent; }
  bool locked() const { return blockMerge; }

 private:
  // The slot (or bin) under a screen point, through the main camera.
  engine::Component* ShapeAt(engine::Vector2 screen, std::string* tag) const;
  bool CoveredAt(engine::Vector2 screen) const;
  void DiscardCopy();
  void Highlight(Slot* slot);

  ItemSkill* skillItemCurrent = nullptr;
  bool blockMerge = false;
  Slot* sellectSlot = nullptr;
  SkillType skillTypeReward = SkillType::Melee;
};

// The bin: grows while a dragged item hovers over it.
class BinManager : public engine::Component {
 public:
  void OnSellect(bool value);
};

// Asks before an item dropped on the bin is removed.
class WarningPopup : public engine::Component {
 public:
  engine::Text* mess = nullptr;
  engine::Button* confirm = nullptr;
  engine::Button* cance = nullptr;

  void Awake() override;
  void ShowDialog(TextId text, int slotIdValue);
  void DisableDialog();
  void DoIt();
  void OnCance();

 private:
  int slotId = 0;
  // The item the question was about: the board takes drags while the dialog is open, and a
  // confirmation must never remove a different item that was moved into that slot meanwhile.
  engine::Weak<ItemSkill> askedAbout;
};

}  // namespace md
