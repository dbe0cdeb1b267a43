#include "combat/character_event_hepler.h"

#include "app/hub_services.h"
#include "battle/game_manager.h"
#include "combat/character.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"

namespace md {

void CharacterEventHepler::Awake() {
  for (engine::GameObject* o = &gameObject(); o && !character; o = o->parent())
    character = o->GetComponent<Character>();
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (!animator) return;
  // The animation system calls handlers by the event's name.
  const std::pair<const char*, void (CharacterEventHepler::*)()> handlers[] = {
      {"OnDameOpponent", &CharacterEventHepler::OnDameOpponent},
      {"OnPushBack", &CharacterEventHepler::OnPushBack},
      {"OnSpawnSkillRanged", &CharacterEventHepler::OnSpawnSkillRanged},
      {"FX_SKILL", &CharacterEventHepler::FX_SKILL},
      {"StartChargePowerEvent", &CharacterEventHepler::StartChargePowerEvent},
      {"EndChargePowerEvent", &CharacterEventHepler::EndChargePowerEvent},
      {"MoveToOpponentEvent", &CharacterEventHepler::MoveToOpponentEvent},
      {"EndSkillEvent", &CharacterEventHepler::EndSkillEvent},
      {"AppearEvent", &CharacterEventHepler::AppearEvent},
      {"DisappearEvent", &CharacterEventHepler::DisappearEvent},
      {"FX_Tele", &CharacterEventHepler::FX_Tele},
      {"StartDefense", &CharacterEventHepler::StartDefense},
      {"EndDefense", &CharacterEventHepler::EndDefense},
  };
  for (const auto& [name, handler] : handlers)
    animator->AddEventHandler(name, [this, handler] { (this->*handler)(); });
}

void CharacterEventHepler::Init() {
  gManager = GameManager::instance;
  prefabsManager = gManager ? gManager->prefabsManager : nullptr;
  audioManager = DatabaseControler::instance ? DatabaseControler::instance->audioManager : nullptr;
}

void CharacterEventHepler::MoveToOpponentEvent() {
  if (character && character->oppenent) character->MoveToOpponent(character->oppenent->transform(), 0.3f);
}

void CharacterEventHepler::EndSkillEvent() {
  if (character) character->ChangeStateActive(false);
}

void CharacterEventHepler::AppearEvent() {
  if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>()) skeleton->visible = true;
}

void CharacterEventHepler::DisappearEvent() {
  if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>()) skeleton->visible = false;
}

}  // namespace md
