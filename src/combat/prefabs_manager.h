#pragma once

#include "platform/core/component.h"
#include "platform/core/object_template.h"

namespace md {

// The battle's effect templates, in one place for the fighters' event handlers and the board.
// Copies made from them end themselves; the melee impact is pooled on the hub instead.
class PrefabsManager : public engine::Component {
 public:
  engine::ObjectTemplate slotItem;  // the board item
  engine::ObjectTemplate fx_handPunch;
  engine::ObjectTemplate hit_impactV7;
  engine::ObjectTemplate star_flash_v1;
  engine::ObjectTemplate Projectile_Fire_Ball_Lv2;
  engine::ObjectTemplate Explosion_Bomb_V3;
  engine::ObjectTemplate Aura_V24;
  engine::ObjectTemplate Projectile_Lightning_Ball_Lv3;
  engine::ObjectTemplate Explosion_Lightning;
  engine::ObjectTemplate Laserbeam3;
  engine::ObjectTemplate Projectile_Energy_Star;
  engine::ObjectTemplate Projectile_Spinning_Blade;
  engine::ObjectTemplate Flamethrower_001;
  engine::ObjectTemplate Explosion_Fire;
  engine::ObjectTemplate ShockWaveShield5x6_0;
  engine::ObjectTemplate Projectile_Light_Ball_Lv1;
  engine::ObjectTemplate Projectile_Ice_Ball_Lv1;
  engine::ObjectTemplate Projectile_Ice_Ball_Lv1_Demo;
  engine::ObjectTemplate BestBlueEnergyBall_0;
  engine::ObjectTemplate BlueBallDemo;
  engine::ObjectTemplate Charge_Fire;
  engine::ObjectTemplate Impact_Fire_Lv3;
  engine::ObjectTemplate kinhKhiDemo;
  engine::ObjectTemplate KinhKhiProjectile;
  engine::ObjectTemplate ThunderFx;
};

}  // namespace md
