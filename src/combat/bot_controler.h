#pragma once

#include <vector>

#include "combat/character.h"

namespace md {

class SkillInfo;

// The opponent: wears the skin of the player's level and fights with a copy of the player's board,
// attacking on a timer with a random pause after each attack.
class BotControler : public Character {
 public:
  int currentLevel = 0;
  bool isActive = false;

  void InitBot();
  void SetSkillList();
  void Update() override;
  void DoAction();

  const std::vector<SkillInfo*>& skills() const { return skillInfos; }
  float delay() const { return delayTimeAction; }

 private:
  float delayTimeAction = 3;
  std::vector<SkillInfo*> skillInfos;
};

}  // namespace md
