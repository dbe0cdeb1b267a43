/*
 * Drives the opponent. InitBot dresses it, SetSkillList collects its attacks from the player's
 * board and switches it on, and Update then picks one at random whenever the pause runs out. The
 * attacks themselves are Character's, whose active state holds the timer.
 */
#include "combat/bot_controler.h"

#include <algorithm>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "combat/skill_manager.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "skins/skin_manager.h"

namespace md {
namespace {

constexpr int kTopSkin = 69;
constexpr float kShortestPause = 0.9f, kLongestPause = 2.1f;

}  // namespace

void BotControler::InitBot() {
  const int level = DatabaseControler::Hub().Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Level);
  // Level 80 still wears skin 69.
  currentLevel = std::min(level, kTopSkin);
  if (GameManager* game = GameManager::instance) Init(game->Panels().skinManager->GetSkinInfo(currentLevel));
}

void BotControler::SetSkillList() {
  skillInfos.clear();
  GameManager* game = GameManager::instance;
  // Repeats stay in the list: with two items of one skill and one of another, the first comes up
  // two times in three.
  if (game && game->skillSlotManager)
    for (Slot* slot : game->skillSlotManager->slots)
      if (slot && slot->GetState() != SlotState::Empty && slot->itemSkill && slot->itemSkill->skillInfo)
        skillInfos.push_back(slot->itemSkill->skillInfo);
  if (skillInfos.empty() && game && game->skillManager && !game->skillManager->skillMeleeLists.empty())
    skillInfos.push_back(game->skillManager->skillMeleeLists[0].get());
  isActive = true;
}

void BotControler::Update() {
  GameManager* game = GameManager::instance;
  if (!game || !game->IsFighting()) return;
  // Checked ahead of the early return below, so the bot can lose in mid-attack.
  CheckDefeat();
  if (!isActive || GetStateActive()) return;
  if (delayTimeAction <= 0) {
    delayTimeAction = engine().random.Range(kShortestPause, kLongestPause);
    DoAction();
  } else {
    // Counts down only between attacks, so an attack's length adds to the pause.
    delayTimeAction -= engine().clock.deltaTime;
  }
}

void BotControler::DoAction() {
  if (skillInfos.empty()) return;
  SkillInfo* skill =
      skillInfos[static_cast<size_t>(engine().random.Range(0, static_cast<int>(skillInfos.size())))];
  if (skill->Type == SkillType::Ranged)
    RangedAttack(skill);
  else
    MeleeAttack(skill);
}

}  // namespace md
