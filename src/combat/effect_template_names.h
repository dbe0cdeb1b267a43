#pragma once

// The battle's effect templates, one a line, so that adding one takes one line here and its look:
// X(member, look) or X(member, look, its own sound's clip). PrefabsManager holds a member of each, the looks
// table (scenes/effect_templates.cpp) builds each with its look, and the tests go through them all. Keep the
// member names as they are: the fighters' event handlers use them.
#define MD_EFFECT_TEMPLATES(X)                         \
  X(fx_handPunch, BuildKickSwoosh)                     \
  X(hit_impactV7, BuildHitImpact)                      \
  X(star_flash_v1, BuildTeleportFlash)                 \
  X(Projectile_Fire_Ball_Lv2, BuildFireFist)           \
  X(Explosion_Bomb_V3, BuildBombExplosion)             \
  X(Aura_V24, BuildAura)                               \
  X(Projectile_Lightning_Ball_Lv3, BuildLightningFist) \
  X(Explosion_Lightning, BuildLightningExplosion)      \
  X(Laserbeam3, BuildBeam)                             \
  X(Projectile_Energy_Star, BuildEnergyStar)           \
  X(Projectile_Spinning_Blade, BuildSpinningBlade)     \
  X(Flamethrower_001, BuildFlamethrower)               \
  X(Explosion_Fire, BuildFireExplosion, "explosion")   \
  X(ShockWaveShield5x6_0, BuildShockWaveShield)        \
  X(Projectile_Light_Ball_Lv1, BuildLightBall)         \
  X(Projectile_Ice_Ball_Lv1, BuildIceBall)             \
  X(Projectile_Ice_Ball_Lv1_Demo, BuildIceForming)     \
  X(BestBlueEnergyBall_0, BuildBlueEnergyBall)         \
  X(BlueBallDemo, BuildBlueCharge)                     \
  X(Charge_Fire, BuildFireCharge)                      \
  X(Impact_Fire_Lv3, BuildFireImpact, "fire")          \
  X(kinhKhiDemo, BuildSpiritCharge)                    \
  X(KinhKhiProjectile, BuildSpiritBall)                \
  X(ThunderFx, BuildThunder)
