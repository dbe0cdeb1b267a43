#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace md {

class Character;

// May sit on a fighter's object. Its handlers are kept for animation events that name them; none
// of the current attacks needs them, and nothing fills `skillHolder` yet.
class HitBoxAttack : public engine::Component {
 public:
  void Awake() override;

  void OnRangedDame(int level);
  // Level 2 removes the held skill object, if there is one.
  void OnRemoveFX(int level);

 private:
  md::Character* Character = nullptr;
  engine::WeakObject skillHolder;
};

}  // namespace md
