#pragma once

#include <vector>

#include "combat/character.h"

namespace md {

class SkillInfo;

// The opponent: the skin of the player's level and, for now, a fixed plan of attacks.
// Its own behaviour (pauses, the copy of the board) comes with the combat work.
class BotControler : public Character {
 public:
  bool isActive = true;

  void InitBot();
  void SetSkillList();
  void Update() override;

 private:
  std::vector<SkillInfo*> skills_;
  float nextAttack_ = 3;
  size_t next_ = 0;
};

}  // namespace md
