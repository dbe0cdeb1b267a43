#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object_template.h"

namespace md {

class Character;
class SkillInfo;

// A released projectile: homes in on a point above its target and, on arrival, plays the impact,
// knocks the target back, deals the skill's damage and removes itself. Sits on each projectile
// template; nothing moves it before Init.
class ProjectileManager : public engine::Component {
 public:
  engine::ObjectTemplate impactPrefab;  // copied where the projectile strikes

  // Starts the flight at `target`; sounds the skill's release.
  void Init(Character* target, SkillInfo* skillInfo);
  void Update() override;

  bool IsActive() const { return isActive; }

 private:
  engine::Weak<Character> target;
  bool isActive = false;
  float speed = 20;  // units per second
  SkillInfo* skillInfo = nullptr;

  void Strike(Character& hit);
};

}  // namespace md
