#include "combat/bot_controler.h"

#include <algorithm>

#include "app/hub_services.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/skill_manager.h"
#include "platform/core/engine.h"
#include "skins/skin_manager.h"

namespace md {

void BotControler::InitBot() {
  const int level =
      DatabaseControler::instance->Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Level);
  GameManager* game = GameManager::instance;
  SkinManager* skins = game && game->gamePlayUIManager && game->gamePlayUIManager->gamePlay_PanelContainer
                           ? game->gamePlayUIManager->gamePlay_PanelContainer->skinManager
                           : nullptr;
  if (skins) Init(skins->GetSkinInfo(std::min(level, 69)));
}

// Until the board exists the bot fights with the two first skills, so attacks can be watched.
void BotControler::SetSkillList() {
  skills_.clear();
  GameManager* game = GameManager::instance;
  if (!game || !game->skillManager) return;
  if (SkillInfo* melee = game->skillManager->GetSkillInfo(SkillType::Melee, 0)) skills_.push_back(melee);
  if (SkillInfo* ranged = game->skillManager->GetSkillInfo(SkillType::Ranged, 1)) skills_.push_back(ranged);
  nextAttack_ = 3;
}

void BotControler::Update() {
  CheckDefeat();
  GameManager* game = GameManager::instance;
  if (!isActive || !game || !game->IsFighting() || skills_.empty() || GetStateActive()) return;
  nextAttack_ -= engine().clock.deltaTime;
  if (nextAttack_ > 0) return;
  SkillInfo* skill = skills_[next_++ % skills_.size()];
  if (skill->Type == SkillType::Melee)
    MeleeAttack(skill);
  else
    RangedAttack(skill);
  nextAttack_ = 1.5f;
}

}  // namespace md
