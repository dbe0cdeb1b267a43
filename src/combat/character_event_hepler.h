#pragma once

#include "data/enums.h"
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace md {

class AudioManager;
class Character;
class GameManager;
class PrefabsManager;
class SkillInfo;
namespace skill_fx {
struct SkillEffect;
}  // namespace skill_fx

// The handlers that the fighter's animation events name: each acts for its own fighter against the
// opponent with the skill being performed, choosing effects, sounds and when damage is dealt.
class CharacterEventHepler : public engine::Component {
 public:
  void Awake() override;
  void Init();

  void OnDameOpponent();
  void OnPushBack();
  void OnSpawnSkillRanged();
  void FX_SKILL();
  void StartChargePowerEvent();
  void EndChargePowerEvent();
  void MoveToOpponentEvent();
  void EndSkillEvent();
  void AppearEvent();
  void DisappearEvent();
  void FX_Tele();
  void StartDefense();
  void EndDefense();

  void CheckSpawnFX();
  void OnMeleeFx();
  void OnRangedFx();
  // A copy of `fx` at `parent`'s position without rotation; attached, it follows the point and
  // takes on its placement. Null when there is no template or no point.
  engine::GameObject* CreateFx(const engine::ObjectTemplate& fx, engine::Transform* parent,
                               bool isSetParent = false);

  // The camera's size during the charge of `skill`: the two strongest ranged charges pull back.
  static float ChargeSize(const SkillInfo& skill);

 private:
  Character* character = nullptr;
  GameManager* gManager = nullptr;
  PrefabsManager* prefabsManager = nullptr;
  AudioManager* audioManager = nullptr;

  SkillInfo* Skill() const;
  Character* Opponent() const;
  bool IsBot() const;
  static engine::Transform* Point(const Character* fighter, SkillBoneType bone);
  void PlaySound(const engine::ClipHandle& clip, float volume);
  // The row's clip of `skill` at the row's volume, if it names one.
  void PlaySound(const SkillInfo& skill, const skill_fx::SkillEffect& row);
  engine::GameObject* SpawnAt(const engine::ObjectTemplate& fx, engine::Vector3 position);
  engine::GameObject* Effect(engine::ObjectTemplate PrefabsManager::*fx, SkillBoneType bone, bool attached);
  engine::GameObject* Effect(const skill_fx::SkillEffect& row);  // at the performer's point of the row
  void Mirror(engine::GameObject* copy, engine::Vector3 scale);
  void ReleaseProjectile(const skill_fx::SkillEffect& row);
  void ReleaseBeam();
};

}  // namespace md
