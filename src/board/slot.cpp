/*
 * Keeps a board cell, its item object and its save record in step, and runs an item's cooldown and
 * attack. ChangeState records the slot and saves when the record changed. OnGrab goes around it,
 * so a dragged item stays recorded at its source, and OnMerged records without saving, which
 * leaves the write to the CreateItem that follows. On the item's side, Update counts the cooldown
 * down during fights and OnHit spends the readiness and starts it again.
 */
#include "board/slot.h"

#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "combat/prefabs_manager.h"
#include "combat/skill_info.h"
#include "combat/skill_manager.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "tutorial/tutorial_manager.h"

namespace md {
void Slot::ChangeState(SlotState newState) {
  state = newState;
  // One write per board change, once the board is final; a restored or returned item changes nothing.
  if (Record()) SaveBoard();
}

// The Grab state matches neither branch and leaves the record as it was. An id outside the record
// list reports no change, so nothing is saved for it.
bool Slot::Record() {
  SkillSlotData& board = DatabaseControler::Hub().Database.SkillSlotData;
  if (SlotId < 0 || static_cast<size_t>(SlotId) >= board.slotDatas.size()) return false;
  // A copy, not a reference: the comparison at the end needs the old values.
  const SlotData before = board.slotDatas[static_cast<size_t>(SlotId)];
  if (state == SlotState::Full && itemSkill && itemSkill->skillInfo)
    board.AddSkill(SlotId, static_cast<int>(itemSkill->skillInfo->Type), itemSkill->skillInfo->SkillId);
  else if (state == SlotState::Empty)
    board.RemoveSkill(SlotId);
  return board.slotDatas[static_cast<size_t>(SlotId)] != before;
}

void Slot::SaveBoard() {
  if (JsonConverter* store = DatabaseControler::Hub().jsonConverter) store->SAVE_DATA();
}

// Replaces the item pointer without destroying an earlier item, so the slot must be empty when
// this is called.
void Slot::CreateItem(SkillType skillType, int levelSkill) {
  GameManager* game = GameManager::instance;
  if (!game || !game->prefabsManager || !game->skillManager) return;
  engine::GameObject* item =
      engine().Instantiate(game->prefabsManager->slotItem, transform().Position(), &gameObject());
  if (!item) return;
  item->transform.SetLocalPosition({0, 0, 0});
  item->transform.SetLocalScale({1, 1, 1});
  itemSkill = item->GetComponent<ItemSkill>();
  if (!itemSkill) return;
  // Has to come before the state change, because Record reads the type and level from skillInfo.
  itemSkill->Init(game->skillManager->GetSkillInfo(skillType, levelSkill), this);
  ChangeState(SlotState::Full);
}

void Slot::OnGrab() {
  state = SlotState::Grab;
  if (itemSkill) itemSkill->gameObject().SetActive(false);
}

void Slot::OnDrop() {
  ChangeState(SlotState::Full);
  if (itemSkill) itemSkill->gameObject().SetActive(true);
}

void Slot::OnMerged() {
  // Half of a move or a merge: the slot that the item lands in next writes the finished board.
  state = SlotState::Empty;
  Record();
  DropItem();
}

// Unlike OnMerged, this saves by itself, as no other slot is about to be filled.
void Slot::RemoveItem() {
  DropItem();
  ChangeState(SlotState::Empty);
}

void Slot::DropItem() {
  if (itemSkill) engine().Destroy(&itemSkill->gameObject());
  itemSkill = nullptr;
  // The reward glow marks the item that arrived, not the slot: it leaves with the item.
  if (fxReward) fxReward->SetActive(false);
}

void ItemSkill::Awake() {
  btn = gameObject().GetComponent<engine::Button>();
  icon = gameObject().GetComponent<engine::Image>();
  if (btn) btn->AddListener([this] { OnHit(); });
}

// A new item starts with no time left but not ready; its first Update in a fight makes it ready.
void ItemSkill::Init(SkillInfo* info, Slot* owner) {
  skillInfo = info;
  slot = owner;
  if (!info) return;
  if (icon) icon->sprite = info->skillIcon;
  if (levelSkillText) levelSkillText->text = std::to_string(info->SkillId + 1);
  timeToFill = 0;
  isActive = false;
  cooldown = info->countDown;
  if (noteIcon) noteIcon->color = info->Type == SkillType::Ranged ? blue : ora;
}

void ItemSkill::Update() {
  GameManager* game = GameManager::instance;
  if (!game || !game->IsFighting() || isActive) return;
  if (timeToFill > 0) {
    timeToFill -= engine().clock.deltaTime;
    // The bar shows the share of time left: 1 s of a 4 s cooldown gives 0.25. A cooldown of zero
    // gives an empty bar instead of a division by zero.
    if (fill) fill->fillAmount = std::clamp(cooldown > 0 ? timeToFill / cooldown : 0.0f, 0.0f, 1.0f);
  } else {
    if (fill) fill->fillAmount = 0;
    isActive = true;
  }
}

// A tap counts only when the item is ready and the fighter is not active. Two tutorial steps
// ignore taps altogether.
void ItemSkill::OnHit() {
  TutorialData& tutorial = DatabaseControler::Hub().Database.TutorialData;
  const int step = tutorial.GetStep();
  if (step == tutorial_step::kFirstFight || step == tutorial_step::kOpponentAttacks) return;
  GameManager* game = GameManager::instance;
  if (!game || game->IsEndGame() || !skillInfo) return;
  Character* player = game->mainPlayer;
  if (!player || player->GetStateActive() || !isActive) return;
  if (skillInfo->Type == SkillType::Melee)
    player->MeleeAttack(skillInfo);
  else
    player->RangedAttack(skillInfo);
  isActive = false;
  // Also replaces a cooldown that ActiveFill had set.
  timeToFill = cooldown = skillInfo->countDown;
  if (fill) fill->fillAmount = 1;
  // Uses the step read before the attack to decide how the tutorial goes on.
  if (step == tutorial_step::kFirstMelee || step == tutorial_step::kAnswerRanged) {
    if (slot) SetInFront(slot->gameObject(), false);
    tutorial.OverrideValue_Step(step == tutorial_step::kFirstMelee ? tutorial_step::kWaitAttack
                                                                   : tutorial_step::kResume);
    if (TutorialManager* t = BattleTutorial()) t->Active();
  } else if (step == tutorial_step::kFinishFight) {
    if (slot) SetInFront(slot->gameObject(), false);
    if (TutorialManager* t = BattleTutorial()) t->SetActiveAll(false);
  }
}

// The time left may differ from the full cooldown: 1 and 4 start the bar at a quarter.
void ItemSkill::ActiveFill(float time, float cooldownValue) {
  timeToFill = time;
  cooldown = cooldownValue;
  isActive = false;
}

void ItemSkill::BlockSkill(bool state) {
  if (blockObject) blockObject->SetActive(state);
}

}  // namespace md
