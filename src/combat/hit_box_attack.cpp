/*
 * Finds the fighter on its own object and, on a level 2 event, destroys the held skill object.
 */
#include "combat/hit_box_attack.h"

#include "combat/character.h"
#include "platform/core/engine.h"

namespace md {

void HitBoxAttack::Awake() {
  Character = gameObject().GetComponent<md::Character>();
}

void HitBoxAttack::OnRangedDame(int level) {
  (void)level;
}

void HitBoxAttack::OnRemoveFX(int level) {
  if (level != 2) return;
  if (engine::GameObject* held = skillHolder.Get()) engine().Destroy(held);
}

}  // namespace md
