#pragma once

#include "platform/core/component.h"

namespace md {

class AudioManager;
class Character;
class GameManager;
class PrefabsManager;

// The handlers that the fighter's animation events name. The ones that spawn effects, deal damage
// and charge come with the combat work; those below that move, show and end the attack work now.
class CharacterEventHepler : public engine::Component {
 public:
  void Awake() override;
  void Init();

  void OnDameOpponent() {}
  void OnPushBack() {}
  void OnSpawnSkillRanged() {}
  void FX_SKILL() {}
  void StartChargePowerEvent() {}
  void EndChargePowerEvent() {}
  void MoveToOpponentEvent();
  void EndSkillEvent();
  void AppearEvent();
  void DisappearEvent();
  void FX_Tele() {}
  void StartDefense() {}
  void EndDefense() {}

 private:
  Character* character = nullptr;
  GameManager* gManager = nullptr;
  PrefabsManager* prefabsManager = nullptr;
  AudioManager* audioManager = nullptr;
};

}  // namespace md
