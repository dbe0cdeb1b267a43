#pragma once

#include <string>

#include "data/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/tween.h"

namespace engine {
class Animator;
class SkeletonAnimation;
}  // namespace engine

namespace md {

class BoneCollection;
class GameManager;
class HeathBar;
class SkillInfo;
struct SkinInfo;

// One of the two fighters: health, attacks through its animation controller, hits, defence,
// push-back, the dash to the opponent, and its own defeat check.
class Character : public engine::Component {
 public:
  CharType charType = CharType::Player;
  engine::SkeletonAnimation* skeletonAnimator = nullptr;
  Character* oppenent = nullptr;
  SkillInfo* skillInfo = nullptr;
  engine::GameObject* shield = nullptr;
  bool isPlayer = false;

  void Awake() override;
  void Update() override;  // the defeat check

  void IsNotReciveDame(bool state) { isNotReciveDame = state; }
  void Init(const SkinInfo& skinInfo);
  engine::Vector3 GetPosSlotSkeleton(const std::string& name) const;
  void OnHit(int dame);
  void MeleeAttack(SkillInfo* info);
  void RangedAttack(SkillInfo* info);
  void PushBack(engine::Transform& target, int power);
  void MoveToOpponent(engine::Transform& target, float speed);
  void ChangeStateActive(bool state);
  bool GetStateActive() const { return isSkillActiving; }
  void ChargePowerFx(bool Start, engine::Transform& target, float size = 4);
  void ChangeDefenseSate(bool state);
  bool GetDefenseState() const { return isDefense; }
  void SetHeath(int value);
  void InitHeath(const std::string& name, int value);
  int GetHeath() const { return heath; }
  void AnimatorSpeed(float speed);
  // The fight is over: an attack it cut short must not leave its look behind (close-up, dark stage,
  // hidden bodies, charge effects, dashes running on in the slow motion).
  static void EndOfFight(GameManager& game);

  BoneCollection* bones() const { return boneCollection; }
  engine::Animator* animatorComponent() const { return animator; }

 protected:
  // The defeat check of the per-frame step; the bot runs it inside its own step.
  void CheckDefeat();

 private:
  // A hit taking at least this share of the starting health shakes the view (when the player wants).
  static constexpr float kHeavyHitShare = 0.15f;

  void ShakeView(bool knockout, int dame) const;

  int heath = 0;
  int startHeath = 0;
  engine::Animator* animator = nullptr;
  BoneCollection* boneCollection = nullptr;
  bool isSkillActiving = false;
  bool isDefense = false;
  HeathBar* heathBar = nullptr;
  bool isNotReciveDame = false;
  engine::TweenId dashTween = 0;
  struct Dash {
    engine::Vector3 from;
    engine::WeakObject aim;
    engine::Vector3 end;
  };
  Dash dash_;
  engine::TweenId dashStateTween = 0;  // the dash that runs on dash_

  void StopAttackLook();
  static void DashStep(engine::Transform& self, engine::Vector3 from, const engine::WeakObject& aim,
                       engine::Vector3& end, float t);
};

// The player's fighter.
class PlayerControler : public Character {};

}  // namespace md
