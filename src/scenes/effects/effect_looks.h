/*
 * Gives the effect builders one shared signature, so calling code can keep any of them in a single
 * function type and pass each the same engine and parent. The returned root is the object to hold
 * on to, as an effect's layers hang below it. GameObject is usable unqualified because
 * effect_shapes.h brings it into this namespace.
 */
#pragma once

#include "scenes/effects/effect_shapes.h"

namespace engine {
// A declaration is enough here because the engine is only passed by reference; a source that calls
// into it needs the full header.
class Engine;
}

// The looks of the battle's effects: each builds one copy under `parent` and returns its root.
namespace md::scenes::effects {

// Impacts (strike_looks.cpp).
GameObject* BuildMeleeHit(engine::Engine& engine, GameObject* parent);
GameObject* BuildHitImpact(engine::Engine& engine, GameObject* parent);
GameObject* BuildBombExplosion(engine::Engine& engine, GameObject* parent);
GameObject* BuildLightningExplosion(engine::Engine& engine, GameObject* parent);
GameObject* BuildFireExplosion(engine::Engine& engine, GameObject* parent);
GameObject* BuildFireImpact(engine::Engine& engine, GameObject* parent);
GameObject* BuildThunder(engine::Engine& engine, GameObject* parent);

// Wind-ups and charges (windup_looks.cpp).
GameObject* BuildKickSwoosh(engine::Engine& engine, GameObject* parent);
GameObject* BuildTeleportFlash(engine::Engine& engine, GameObject* parent);
GameObject* BuildFireFist(engine::Engine& engine, GameObject* parent);
GameObject* BuildAura(engine::Engine& engine, GameObject* parent);
GameObject* BuildLightningFist(engine::Engine& engine, GameObject* parent);
GameObject* BuildFlamethrower(engine::Engine& engine, GameObject* parent);
GameObject* BuildShockWaveShield(engine::Engine& engine, GameObject* parent);
GameObject* BuildIceForming(engine::Engine& engine, GameObject* parent);
GameObject* BuildBlueCharge(engine::Engine& engine, GameObject* parent);
GameObject* BuildFireCharge(engine::Engine& engine, GameObject* parent);
GameObject* BuildSpiritCharge(engine::Engine& engine, GameObject* parent);

// Projectiles and the beam (strike_looks.cpp).
GameObject* BuildEnergyStar(engine::Engine& engine, GameObject* parent);
GameObject* BuildSpinningBlade(engine::Engine& engine, GameObject* parent);
GameObject* BuildLightBall(engine::Engine& engine, GameObject* parent);
GameObject* BuildIceBall(engine::Engine& engine, GameObject* parent);
GameObject* BuildBlueEnergyBall(engine::Engine& engine, GameObject* parent);
GameObject* BuildSpiritBall(engine::Engine& engine, GameObject* parent);
GameObject* BuildBeam(engine::Engine& engine, GameObject* parent);

}  // namespace md::scenes::effects
