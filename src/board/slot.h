#pragma once

#include "data/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

class ItemSkill;
class SkillInfo;

// One cell of the merge board; holds at most one skill item. Its state is mirrored in the save's
// board record and written at once (a dragged item stays recorded in its source slot).
class Slot : public engine::Component {
 public:
  int SlotId = 0;
  ItemSkill* itemSkill = nullptr;
  engine::GameObject* sellect = nullptr;   // hover highlight while a dragged copy is over it
  engine::GameObject* fxReward = nullptr;  // shown when a reward item arrives here

  void ChangeState(SlotState newState);
  SlotState GetState() const { return state; }
  void CreateItem(SkillType skillType, int levelSkill);
  void OnGrab();
  void OnDrop();
  void OnMerged();
  void RemoveItem();

 private:
  // Mirrors this slot in the save's board record; true when the record changed.
  bool Record();
  void SaveBoard();
  void DropItem();

  SlotState state = SlotState::Empty;
};

// A skill item on the board: tapped while ready, it makes the player's fighter perform its skill,
// then refills over the skill's cooldown (which runs only while fighting).
class ItemSkill : public engine::Component {
 public:
  static constexpr engine::Color kOra{0.9607843f, 0.5803922f, 0.21176471f, 1};
  static constexpr engine::Color kBlue{0, 0.4745098f, 1, 1};

  Slot* slot = nullptr;
  SkillInfo* skillInfo = nullptr;
  float timeToFill = 0;
  float cooldown = 3;
  engine::Image* fill = nullptr;
  bool isActive = false;
  engine::GameObject* blockObject = nullptr;
  engine::Text* levelSkillText = nullptr;
  engine::Image* noteIcon = nullptr;
  engine::Color ora = kOra;
  engine::Color blue = kBlue;

  void Awake() override;
  void Update() override;  // the cooldown fill
  void Init(SkillInfo* info, Slot* owner);
  void OnHit();
  void ActiveFill(float time, float cooldownValue);
  void BlockSkill(bool state);

 private:
  engine::Button* btn = nullptr;
  engine::Image* icon = nullptr;
};

}  // namespace md
