/*
 * Turns a fighter's animation events into damage, effects, sounds and state changes. Awake finds
 * the fighter and registers the handlers by event name; Init fetches the shared managers, and
 * until it has run no template is copied and no sound plays. Handlers read the current skill and
 * opponent from the fighter at the moment of the event. Hits, releases and wind-ups then look up a
 * row by skill id in a skill_fx table, and that row picks the clip, template, point and mirroring.
 */
#include "combat/character_event_hepler.h"

#include "audio/sound_index.h"
#include "battle/game_manager.h"
#include "combat/bone_collection.h"
#include "combat/character.h"
#include "combat/kame_skill_controler.h"
#include "combat/leveled_impact.h"
#include "combat/prefabs_manager.h"
#include "combat/projectile_manager.h"
#include "combat/skill_effect_table.h"
#include "combat/skill_info.h"
#include "hub/hub_services.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"

namespace md {
namespace {

using skill_fx::SkillEffect;
using skill_fx::SkillSound;

constexpr float kDashSeconds = 0.3f;
// Power handed to PushBack by the push-back event; a projectile passes 3 on arrival.
constexpr int kHitPushPower = 1;
constexpr int kThunder = 9;  // the ranged level whose strikes land around the opponent
constexpr float kThunderSpread = 0.9f;
constexpr engine::Vector3 kAboveFeet{0, 1, 0};
constexpr float kChargeSize = 4, kWideChargeSize = 6;

}  // namespace

void CharacterEventHepler::Awake() {
  // Starts at this object itself and climbs, so the nearest Character wins. If none is found,
  // `character` stays null and Skill, Opponent and Point all answer null.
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
  // The member pointer is copied into the lambda because `handlers` is a local array that ends
  // with Awake. `this` is held bare, so the events must not fire after this component is gone.
  for (const auto& [name, handler] : handlers)
    animator->AddEventHandler(name, [this, handler = handler] { (this->*handler)(); });
}

void CharacterEventHepler::Init() {
  // The pointers are copied once; if the game manager or the hub is created or replaced later,
  // Init has to run again.
  gManager = GameManager::instance;
  prefabsManager = gManager ? gManager->prefabsManager : nullptr;
  audioManager = DatabaseControler::instance ? DatabaseControler::Hub().audioManager : nullptr;
}

// ---- hits ----

void CharacterEventHepler::OnDameOpponent() {
  SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent) return;
  opponent->OnHit(skill->basicDame);
  CheckSpawnFX();  // also after a hit the opponent ignored: the impact still shows
}

// Deals the full basicDame just as OnDameOpponent does, so a clip that names both events for one
// blow hits twice.
void CharacterEventHepler::OnPushBack() {
  SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent) return;
  opponent->OnHit(skill->basicDame);
  opponent->PushBack(opponent->transform(), kHitPushPower);
  CheckSpawnFX();
}

void CharacterEventHepler::CheckSpawnFX() {
  const SkillInfo* skill = Skill();
  if (!skill) return;
  // Whatever is not Ranged counts as melee. The two kinds have separate tables, so the same
  // SkillId can lead to different rows.
  if (skill->Type == SkillType::Ranged)
    OnRangedFx();
  else
    OnMeleeFx();
}

void CharacterEventHepler::OnMeleeFx() {
  const SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent || !prefabsManager) return;
  const SkillEffect* row = skill_fx::Find(skill_fx::kMeleeImpacts, skill->SkillId);
  if (!row) return;
  // `at` is dereferenced unchecked, so a row in the melee impact table has to name a point.
  engine::Transform* at = Point(opponent, *row->at);
  engine::GameObject* copy = nullptr;
  if (row->sound == SkillSound::Pooled) {
    // The basic impacts are pooled; each copy sounds by itself. An empty pool shows nothing.
    if (at && DatabaseControler::instance && DatabaseControler::Hub().poolerManager)
      copy = DatabaseControler::Hub().poolerManager->SpawnFormPool(PoolType::MeleeFx, at->Position());
  } else {
    // Played before the template is looked at, so a row with a sound but no template is still
    // heard.
    PlaySound(*skill, *row);
    if (row->fx) copy = CreateFx(prefabsManager->*row->fx, at);
  }
  // A pooled copy may last have shown another level, so the level is told on each use and not just
  // when a copy is made.
  if (auto* look = copy ? copy->GetComponent<LeveledImpact>() : nullptr) look->ShowLevel(skill->SkillId);
}

void CharacterEventHepler::OnRangedFx() {
  const SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill || !opponent || !prefabsManager) return;
  const SkillEffect* row = skill_fx::Find(skill_fx::kRangedImpacts, skill->SkillId);
  if (!row) return;
  PlaySound(*skill, *row);
  if (!row->fx) return;
  const engine::ObjectTemplate& fx = prefabsManager->*row->fx;
  // At a point: the chi jab strikes from afar; without a burst on the opponent it punches the air.
  if (row->at) {
    CreateFx(fx, Point(opponent, *row->at));
    return;
  }
  // The position is read once and the copy gets no parent, so the effect stays where the hit
  // landed even if the opponent is pushed away.
  const engine::Vector3 feet = opponent->transform().Position();
  if (skill->SkillId == kThunder) {
    // Each strike lands somewhere else around the opponent.
    const float dx = engine().random.Range(-kThunderSpread, kThunderSpread);
    // Only x varies: with the opponent at x = 3 a strike lands between 2.1 and 3.9, at the height
    // of the feet.
    SpawnAt(fx, feet + engine::Vector3{dx, 0, 0});
  } else {
    SpawnAt(fx, feet + kAboveFeet);
  }
}

// ---- releases ----

void CharacterEventHepler::OnSpawnSkillRanged() {
  const SkillInfo* skill = Skill();
  if (!skill) return;
  // Asked before the melee test, so a melee skill that FiresBeam accepts still gets its beam.
  if (skill_fx::FiresBeam(skill->Type, skill->SkillId)) {
    ReleaseBeam();
    return;
  }
  if (skill->Type == SkillType::Melee) return;
  const SkillEffect* row = skill_fx::Find(skill_fx::kRangedReleases, skill->SkillId);
  if (row && row->fx) ReleaseProjectile(*row);
}

// The copy stands still until Init activates it, and deals its damage on arrival, not at this
// event. With no opponent it is still initialised, and its first Update then destroys it.
void CharacterEventHepler::ReleaseProjectile(const SkillEffect& row) {
  engine::GameObject* copy = Effect(row);
  if (!copy) return;
  // Init sounds the release itself.
  if (auto* projectile = copy->GetComponent<ProjectileManager>()) projectile->Init(Opponent(), Skill());
  if (row.botScale) Mirror(copy, *row.botScale);
}

void CharacterEventHepler::ReleaseBeam() {
  const SkillInfo* skill = Skill();
  Character* opponent = Opponent();
  if (!skill) return;
  PlaySound(*skill, skill_fx::kBeam);
  // The copy has to stand at its launch point before Init runs, because Init takes the copy's
  // position as the start of the line.
  engine::GameObject* copy = Effect(skill_fx::kBeam);
  if (!copy || !opponent) return;
  if (auto* beam = copy->GetComponent<KameSkillControler>())
    beam->Init(opponent->transform(), IsBot() ? -1 : 1);
}

// ---- wind-ups ----

void CharacterEventHepler::FX_SKILL() {
  const SkillInfo* skill = Skill();
  if (!skill) return;
  const auto& table = skill->Type == SkillType::Ranged ? skill_fx::kRangedWindUps : skill_fx::kMeleeWindUps;
  const SkillEffect* row = skill_fx::Find(table, skill->SkillId);
  if (!row) return;
  PlaySound(*skill, *row);
  // Effect dereferences both the template pointer and the point of the row, so a row with only a
  // sound has to stop here.
  if (!row->fx) return;
  engine::GameObject* copy = Effect(*row);
  if (row->botScale) Mirror(copy, *row->botScale);
}

// ---- charge, movement, visibility, defence ----

float CharacterEventHepler::ChargeSize(const SkillInfo& skill) {
  // Ranged 8 and 9 give 6, ranged 7 gives 4, and a melee skill with id 8 or 9 also gives 4.
  const bool wide = skill.Type == SkillType::Ranged && (skill.SkillId == 8 || skill.SkillId == 9);
  return wide ? kWideChargeSize : kChargeSize;
}

void CharacterEventHepler::StartChargePowerEvent() {
  if (audioManager)
    audioManager->PlayInter(sound::kCharge, skill_fx::kLoud, AudioManager::FighterPan(IsBot()));
  const SkillInfo* skill = Skill();
  engine::Transform* center = Point(character, SkillBoneType::Center);
  // Point answers null without a fighter, so a non-null center also proves that `character` is set
  // for the call below.
  if (!skill || !center) return;
  character->ChargePowerFx(true, *center, ChargeSize(*skill));
}

void CharacterEventHepler::EndChargePowerEvent() {
  // The charge sound runs out by itself.
  if (character) character->ChargePowerFx(false, transform(), kChargeSize);
}

void CharacterEventHepler::MoveToOpponentEvent() {
  // Opponent is null without a fighter, so this one test covers `character` too.
  if (Character* opponent = Opponent()) character->MoveToOpponent(opponent->transform(), kDashSeconds);
}

void CharacterEventHepler::EndSkillEvent() {
  if (character) character->ChangeStateActive(false);
}

void CharacterEventHepler::AppearEvent() {
  if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>()) skeleton->visible = true;
}

void CharacterEventHepler::DisappearEvent() {
  // Only the drawing is switched off; the object is not deactivated here, which leaves its
  // components running until AppearEvent shows it again.
  if (auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>()) skeleton->visible = false;
}

void CharacterEventHepler::FX_Tele() {
  if (audioManager && !audioManager->prefabsSfx.audioClips.empty())
    PlaySound(audioManager->prefabsSfx.audioClips[0], skill_fx::kLoud);
  // Not attached, so the flash stays behind when the fighter moves on.
  Effect(&PrefabsManager::star_flash_v1, SkillBoneType::Center, false);
}

void CharacterEventHepler::StartDefense() {
  // Without a skill just the sound is missing; the defence state below changes regardless.
  if (const SkillInfo* skill = Skill()) PlaySound(skill->spawmClip, skill_fx::kLoud);
  if (character) character->ChangeDefenseSate(true);
}

void CharacterEventHepler::EndDefense() {
  if (character) character->ChangeDefenseSate(false);
}

// ---- helpers ----

engine::GameObject* CharacterEventHepler::CreateFx(const engine::ObjectTemplate& fx,
                                                   engine::Transform* parent, bool isSetParent) {
  // Lets callers pass the result of Point straight in: a missing bone means no effect.
  if (!parent) return nullptr;
  return engine().Instantiate(fx, parent->Position(), isSetParent ? &parent->gameObject() : nullptr);
}

SkillInfo* CharacterEventHepler::Skill() const {
  return character ? character->skillInfo : nullptr;
}

Character* CharacterEventHepler::Opponent() const {
  return character ? character->oppenent : nullptr;
}

bool CharacterEventHepler::IsBot() const {
  // False without a fighter, so sounds then take the player's side and nothing is mirrored.
  return character && character->charType == CharType::Bot;
}

engine::Transform* CharacterEventHepler::Point(const Character* fighter, SkillBoneType bone) {
  // No fighter, no bone collection and no such bone all end in the same null.
  engine::GameObject* point = fighter && fighter->bones() ? fighter->bones()->GetBone(bone) : nullptr;
  return point ? &point->transform : nullptr;
}

void CharacterEventHepler::PlaySound(const engine::ClipHandle& clip, float volume) {
  // Panned to the performer's side, even for an impact clip that belongs to a hit on the opponent.
  if (audioManager) audioManager->PlayPrefabSFX(clip, volume, AudioManager::FighterPan(IsBot()));
}

engine::GameObject* CharacterEventHepler::SpawnAt(const engine::ObjectTemplate& fx,
                                                  engine::Vector3 position) {
  return engine().Instantiate(fx, position);
}

void CharacterEventHepler::PlaySound(const SkillInfo& skill, const SkillEffect& row) {
  switch (row.sound) {
    case SkillSound::Charge:
      PlaySound(skill.chargePower, row.volume);
      break;
    case SkillSound::Spawn:
      PlaySound(skill.spawmClip, row.volume);
      break;
    case SkillSound::Impact:
      PlaySound(skill.impactClip, row.volume);
      break;
    case SkillSound::None:
    // Silent here because a pooled copy plays its own sound when it is enabled; a clip as well
    // would double it.
    case SkillSound::Pooled:
      break;
  }
}

engine::GameObject* CharacterEventHepler::Effect(engine::ObjectTemplate PrefabsManager::*fx,
                                                 SkillBoneType bone, bool attached) {
  if (!prefabsManager) return nullptr;
  return CreateFx(prefabsManager->*fx, Point(character, bone), attached);
}

engine::GameObject* CharacterEventHepler::Effect(const SkillEffect& row) {
  // Needs a row with both a template and a point; callers whose row may lack a template test `fx`
  // first.
  return Effect(row.fx, *row.at, row.attached);
}

void CharacterEventHepler::Mirror(engine::GameObject* copy, engine::Vector3 scale) {
  // Replaces the local scale instead of multiplying it, so the row has to give the full size: {-2,
  // 2, 2} flips a copy of size 2, {-1, 1, 1} would also shrink it. The player's copy keeps the
  // template's scale.
  if (copy && IsBot()) copy->transform.SetLocalScale(scale);
}

}  // namespace md
