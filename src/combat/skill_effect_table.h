#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "combat/prefabs_manager.h"
#include "combat/skill_info.h"
#include "data/enums.h"
#include "platform/core/math.h"

namespace md::skill_fx {

// Which of the skill's clips an effect sounds as it appears.
enum class SkillSound : uint8_t {
  None,
  Charge,  // chargePower
  Spawn,   // spawmClip
  Impact,  // impactClip
  Pooled,  // the copy comes from the melee impact pool and sounds by itself
};

// What one event of one level shows: a copy of a template at a fighter's point, and a sound first.
struct SkillEffect {
  int level;
  engine::ObjectTemplate PrefabsManager::*fx;  // null: no copy
  std::optional<SkillBoneType> at;             // none: on the ground under the opponent
  bool attached;                               // follows its point
  std::optional<engine::Vector3> botScale;     // the bot's copy faces the other way
  SkillSound sound;
  float volume;
};

using SkillEffectTable = std::array<SkillEffect, SkillInfo::kLevels>;

inline constexpr float kLoud = 0.5f;
inline constexpr float kSoft = 0.2f;  // the quick impacts: melee 3 and 8, the chi jab

inline constexpr std::optional<engine::Vector3> kAsBuilt;
inline constexpr engine::Vector3 kFacesLeft{-1, 1, 1};
inline constexpr engine::Vector3 kFacesLeftUpsideDown{-1, -1, 1};
inline constexpr engine::Vector3 kBigFacingLeft{-1.6f, 1.6f, 1.6f};

using enum SkillBoneType;
using enum SkillSound;
using P = PrefabsManager;

// clang-format off

// At the opponent, after the hit. Never attached, never mirrored. The copy is told the level, whose
// look it takes (the melee hits' table in strike_looks.cpp).
inline constexpr SkillEffectTable kMeleeImpacts{{
    {0, nullptr,                 Center, false, kAsBuilt, Pooled, 0},
    {1, nullptr,                 Center, false, kAsBuilt, Pooled, 0},
    {2, nullptr,                 Center, false, kAsBuilt, Pooled, 0},
    {3, &P::hit_impactV7,        Center, false, kAsBuilt, Impact, kSoft},
    {4, &P::Explosion_Bomb_V3,   Center, false, kAsBuilt, Impact, kLoud},
    {5, &P::hit_impactV7,        Center, false, kAsBuilt, Impact, kLoud},
    {6, &P::Explosion_Lightning, Center, false, kAsBuilt, Impact, kLoud},
    {7, nullptr,                 Center, false, kAsBuilt, Pooled, 0},
    {8, &P::hit_impactV7,        Center, false, kAsBuilt, Impact, kSoft},
    {9, &P::hit_impactV7,        Center, false, kAsBuilt, Impact, kLoud},
}};

// At the opponent, after the hit; on the ground a unit above its feet, thunder at a random spot beside them.
inline constexpr SkillEffectTable kRangedImpacts{{
    {0, &P::hit_impactV7,    Center,       false, kAsBuilt, Impact, kSoft},
    {1, nullptr,             std::nullopt, false, kAsBuilt, None,   0},
    {2, nullptr,             std::nullopt, false, kAsBuilt, None,   0},
    {3, &P::Explosion_Fire,  std::nullopt, false, kAsBuilt, None,   0},
    {4, nullptr,             std::nullopt, false, kAsBuilt, None,   0},
    {5, nullptr,             std::nullopt, false, kAsBuilt, None,   0},
    {6, nullptr,             std::nullopt, false, kAsBuilt, None,   0},
    {7, &P::Impact_Fire_Lv3, std::nullopt, false, kAsBuilt, None,   0},
    {8, nullptr,             std::nullopt, false, kAsBuilt, None,   0},
    {9, &P::ThunderFx,       std::nullopt, false, kAsBuilt, Impact, kLoud},
}};

// At the performer. The projectiles sound their own release once launched; ranged 7 fires the beam.
inline constexpr SkillEffectTable kRangedReleases{{
    {0, nullptr,                       std::nullopt, false, kAsBuilt,   None, 0},
    {1, &P::Projectile_Energy_Star,    Hand_R,       false, kAsBuilt,   None, 0},
    {2, &P::Projectile_Spinning_Blade, Hand_R,       false, kFacesLeft, None, 0},
    {3, nullptr,                       std::nullopt, false, kAsBuilt,   None, 0},
    {4, &P::Projectile_Light_Ball_Lv1, Hand_L,       false, kAsBuilt,   None, 0},
    {5, &P::Projectile_Ice_Ball_Lv1,   Hand_L,       false, kAsBuilt,   None, 0},
    {6, &P::BestBlueEnergyBall_0,      Skill2,       false, kAsBuilt,   None, 0},
    {7, nullptr,                       std::nullopt, false, kAsBuilt,   None, 0},
    {8, &P::KinhKhiProjectile,         Skill2,       false, kAsBuilt,   None, 0},
    {9, nullptr,                       std::nullopt, false, kAsBuilt,   None, 0},
}};

// The beam of ranged 7 and melee 8 (its level: the ranged one).
inline constexpr SkillEffect kBeam{7, &P::Laserbeam3, Skill2, false, kAsBuilt, Spawn, kLoud};

// At the performer, as the skill winds up.
inline constexpr SkillEffectTable kRangedWindUps{{
    {0, nullptr,                          std::nullopt, false, kAsBuilt,   None,   0},
    {1, nullptr,                          std::nullopt, false, kAsBuilt,   None,   0},
    {2, nullptr,                          std::nullopt, false, kAsBuilt,   None,   0},
    {3, &P::Flamethrower_001,             Hand_R,       false, kFacesLeft, Spawn,  kLoud},
    {4, &P::ShockWaveShield5x6_0,         Hand_L,       false, kFacesLeft, None,   0},
    {5, &P::Projectile_Ice_Ball_Lv1_Demo, Hand_L,       true,  kAsBuilt,   None,   0},
    {6, &P::BlueBallDemo,                 Skill2,       true,  kAsBuilt,   Charge, kLoud},
    {7, &P::Charge_Fire,                  Skill2,       true,  kAsBuilt,   Charge, kLoud},
    {8, &P::kinhKhiDemo,                  Skill2,       true,  kAsBuilt,   Charge, kLoud},
    {9, nullptr,                          std::nullopt, false, kAsBuilt,   None,   0},
}};

inline constexpr SkillEffectTable kMeleeWindUps{{
    {0, nullptr,                           std::nullopt, false, kAsBuilt,             None,  0},
    {1, nullptr,                           std::nullopt, false, kAsBuilt,             None,  0},
    {2, &P::fx_handPunch,                  Feet_L,       false, kFacesLeftUpsideDown, None,  0},
    {3, nullptr,                           std::nullopt, false, kAsBuilt,             None,  0},
    {4, &P::Projectile_Fire_Ball_Lv2,      Hand_L,       true,  kAsBuilt,             None,  0},
    {5, &P::Aura_V24,                      Center,       false, kAsBuilt,             Spawn, kLoud},
    {6, &P::Projectile_Lightning_Ball_Lv3, Skill2,       true,  kBigFacingLeft,       None,  0},
    {7, &P::fx_handPunch,                  Feet_L,       false, kFacesLeftUpsideDown, None,  0},
    {8, &P::Charge_Fire,                   Skill2,       true,  kAsBuilt,             None,  0},
    {9, nullptr,                           std::nullopt, false, kAsBuilt,             None,  0},
}};

// clang-format on

constexpr bool FiresBeam(SkillType type, int level) {
  return type == SkillType::Ranged ? level == 7 : level == 8;
}

// The row of `level`; null outside the levels.
constexpr const SkillEffect* Find(const SkillEffectTable& table, int level) {
  return level >= 0 && level < SkillInfo::kLevels ? &table[static_cast<size_t>(level)] : nullptr;
}

// Rows stand in level order; where copies need a point (all but the ranged impacts), each has one.
constexpr bool WellFormed(const SkillEffectTable& table, bool needsPoint) {
  for (int i = 0; i < SkillInfo::kLevels; ++i) {
    const SkillEffect& row = table[static_cast<size_t>(i)];
    if (row.level != i || (needsPoint && (row.fx || row.sound == Pooled) && !row.at)) return false;
  }
  return true;
}
static_assert(WellFormed(kMeleeImpacts, true));
static_assert(WellFormed(kRangedImpacts, false));
static_assert(WellFormed(kRangedReleases, true));
static_assert(WellFormed(kRangedWindUps, true));
static_assert(WellFormed(kMeleeWindUps, true));

}  // namespace md::skill_fx
