/*
 * Builds the battle's hit, explosion, projectile and beam effects as trees of layers carrying
 * procedural shapes and timed scale, fade and spin tweens. Each public builder makes a local Fx,
 * adds its layers and hands back the root object. Burst, Pow and Fireball are the shared pieces,
 * and the projectile builders go through Flies, which names the impact builder to use at the end
 * of the flight. The two melee-style bursts also keep pointers to their shapes, so that a later
 * level can recolour and rescale the same copy. The beam is set up again by a callback each time
 * it is shown.
 */
#include "scenes/effects/effect_looks.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "combat/kame_skill_controler.h"
#include "combat/leveled_impact.h"
#include "combat/projectile_manager.h"
#include "platform/core/engine.h"
#include "platform/core/object_template.h"
#include "platform/render/line_renderer.h"
#include "scenes/effects/effect_builder.h"

namespace md::scenes::effects {
namespace {

// A copy that was never launched still goes away; one in flight ends on impact instead.
constexpr float kUnlaunchedSeconds = 1.5f;

// ---- pieces shared by several looks ----

// The parts of a burst and of a comic-book star that a level's look recolours.
struct BurstShapes {
  // Plain borrowed pointers into the effect's layers; nothing here deletes them. The white core of
  // a burst is left out because it keeps its colour at every level.
  FxShape *halo, *ring, *sparks;
};
struct PowShapes {
  FxShape *back, *front;
};

// A flash, a shock ring and flying sparks: the body of every impact.
BurstShapes Burst(Fx& fx, float size, Color glow, Color spark, Color spark2, int sparks) {
  // Sizes and radii are fractions of `size`: for 2.0 the halo has a radius of 1.4, the ring 1.0
  // and the core 0.26. Changing the overall scale of a burst therefore needs only this one
  // argument.
  GameObject* flash = fx.Layer();
  FxShape* halo =
      fx.Shape(flash, {.kind = Kind::Glow, .color = WithAlpha(glow, 0.75f), .radius = size * 0.7f});
  fx.Scale(flash, 0.4f, 1.1f, 0.16f, Ease::OutCubic);
  fx.Fade(halo, 1, 0, 0.26f, 0.06f);
  GameObject* wave = fx.Layer();
  FxShape* ring = fx.Shape(wave, {.kind = Kind::Ring,
                                  .color = WithAlpha(spark, 0.8f),
                                  .radius = size * 0.5f,
                                  .width = size * 0.03f,
                                  .order = kFront + 1});
  fx.Scale(wave, 0.3f, 1.2f, 0.24f, Ease::OutCubic);
  fx.Fade(ring, 1, 0, 0.2f, 0.04f);
  // A count of 0 is allowed: the ice impact passes it and adds shards of its own. The shape still
  // exists then, so the returned pointer is usable.
  GameObject* bits = fx.Layer();
  FxShape* flying = fx.Shape(bits, {.kind = Kind::Sparks,
                                    .color = spark,
                                    .color2 = spark2,
                                    .radius = size * 0.2f,
                                    .inner = size * 0.15f,
                                    .width = size * 0.05f,
                                    .count = sparks,
                                    .life = 0.3f,
                                    .reach = size * 0.55f,
                                    .order = kFront + 3});
  // The core has the highest order of the burst, kFront + 4, so the white flash covers the sparks
  // and the ring.
  GameObject* core = fx.Layer();
  FxShape* white = fx.Shape(
      core,
      {.kind = Kind::Disc, .color = WithAlpha(kWhite, 0.95f), .radius = size * 0.13f, .order = kFront + 4});
  fx.Scale(core, 0.6f, 1.3f, 0.06f, Ease::OutQuad);
  fx.Fade(white, 1, 0, 0.1f, 0.05f);
  return {halo, ring, flying};
}

// A comic-book hit: a jagged star in two colours that pops out and fades.
PowShapes Pow(Fx& fx, float size, Color outer, Color inner, float seconds, GameObject* parent = nullptr) {
  GameObject* pop = fx.Layer(parent);
  // The tilt belongs to the star's own layer, so a rotation of the parent adds to it. LeveledBurst
  // relies on this to offset its second star.
  pop->transform.SetLocalRotation(12);
  FxShape* back = fx.Shape(pop, {.kind = Kind::Star,
                                 .color = outer,
                                 .radius = size * 0.5f,
                                 .inner = size * 0.24f,
                                 .count = 10,
                                 .rough = 0.35f,
                                 .order = kFront + 2});
  FxShape* front = fx.Shape(pop, {.kind = Kind::Star,
                                  .color = inner,
                                  .color2 = kWhite,
                                  .radius = size * 0.34f,
                                  .inner = size * 0.17f,
                                  .count = 10,
                                  .rough = 0.3f,
                                  .order = kFront + 2});
  fx.Scale(pop, 0.3f, 1, 0.08f, Ease::OutBack);
  // Takes over where the pop ends: it is delayed by the 0.08 that the first scale lasts, and
  // starts from the same 1. Change the two numbers together or the star will jump.
  fx.Scale(pop, 1, 1.15f, seconds, Ease::Linear, 0.08f);
  // The back star fades over the second half and the front one slightly sooner, so the outer
  // colour is seen last. With 0.3 seconds the back fades from 0.15 to 0.30 and the front from 0.12
  // to 0.27.
  fx.Fade(back, 1, 0, seconds * 0.5f, seconds * 0.5f);
  fx.Fade(front, 1, 0, seconds * 0.5f, seconds * 0.4f);
  return {back, front};
}

// A fireball of billowing puffs, hot in the middle, that leaves smoke rising.
void Fireball(Fx& fx, float size, float seconds) {
  // Smoke starts a quarter of the way in, once the fire is showing, and lies under it in draw
  // order. Its delay and life add up to 0.95 of `seconds`, so callers pass the effect's own
  // lifetime here: for 0.9 that is 0.855.
  GameObject* smoke = fx.Layer();
  fx.Shape(smoke, {.kind = Kind::Puffs,
                   .color = WithAlpha(kSmoke, 0.75f),
                   .color2 = WithAlpha(kSmoke, 0.0f),
                   .radius = size * 0.3f,
                   .count = 6,
                   .life = seconds * 0.7f,
                   .delay = seconds * 0.25f,
                   .reach = size * 0.3f,
                   .a = {0, size * 0.35f},
                   .order = kFront});
  GameObject* body = fx.Layer();
  fx.Shape(body, {.kind = Kind::Puffs,
                  .color = kFireOrange,
                  .color2 = WithAlpha(kFireRed, 0.8f),
                  .radius = size * 0.36f,
                  .count = 9,
                  .life = seconds * 0.6f,
                  .reach = size * 0.42f,
                  .a = {0, size * 0.12f},
                  .order = kFront + 1});
  // The innermost puffs are the smallest and have the shortest life, 0.4 of `seconds` against 0.6
  // for the body, so the ball cools from the middle.
  GameObject* hot = fx.Layer();
  fx.Shape(hot, {.kind = Kind::Puffs,
                 .color = kFireCore,
                 .color2 = kFireGold,
                 .radius = size * 0.24f,
                 .count = 6,
                 .life = seconds * 0.4f,
                 .reach = size * 0.22f,
                 .order = kFront + 2});
}

// The flight part of a projectile: the component that flies it and a trail behind it.
void Flies(Fx& fx, engine::ObjectTemplate impact, Color trail, Color trailCore, float trailWidth) {
  fx.play->lifetime = kUnlaunchedSeconds;
  // The impact is given as a template, a name with its builder, and is moved into the component,
  // so `impact` must not be read after this line.
  fx.root->AddComponent<ProjectileManager>()->impactPrefab = std::move(impact);
  // The trail sits on its own layer, apart from the layers that spin and pulse. Its order of 19
  // keeps it under the projectile's shapes, which start at 20, and above the fighters at 10.
  auto* streak = fx.Layer()->AddComponent<FxTrail>();
  streak->color = trail;
  streak->core = trailCore;
  streak->width = trailWidth;
  streak->sortingOrder = kFront - 1;
}

// ---- impacts that only projectiles deliver ----

GameObject* BuildIceShatter(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Impact_Ice", 0.55f);
  // No sparks from the burst itself; the shards below fly out in their place.
  Burst(fx, 1.8f, kIceBlue, kIcePale, kIceCore, 0);
  GameObject* shards = fx.Layer();
  fx.Shape(shards, {.kind = Kind::Sparks,
                    .color = kIcePale,
                    .color2 = kIceCore,
                    .radius = 0.2f,
                    .inner = 0.15f,
                    .count = 12,
                    .life = 0.5f,
                    .reach = 1.1f,
                    .shards = true,
                    .order = kFront + 2});
  GameObject* frost = fx.Layer();
  FxShape* crystals = fx.Shape(frost, {.kind = Kind::Crystals,
                                       .color = WithAlpha(kIcePale, 0.9f),
                                       .color2 = kWhite,
                                       .radius = 0.55f,
                                       .inner = 0.1f,
                                       .width = 0.12f,
                                       .count = 6,
                                       .from = 90});
  fx.Scale(frost, 0.3f, 1, 0.12f, Ease::OutBack);
  // Holds for 0.25 and fades for 0.25, which ends at 0.5, inside the effect's 0.55 seconds. A
  // longer fade here needs a longer lifetime above.
  fx.Fade(crystals, 1, 0, 0.25f, 0.25f);
  return fx.root;
}

// The slowest of the impacts that only projectiles deliver: the dome fades from 0.3 to 0.75 and
// the puffs live 0.7, both within the 0.8 seconds. The burst is added last but is over much
// sooner.
GameObject* BuildSpiritBlast(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Impact_Spirit", 0.8f);
  GameObject* dome = fx.Layer();
  FxShape* glow = fx.Shape(dome, {.kind = Kind::Glow, .color = WithAlpha(kSpiritDeep, 0.9f), .radius = 1.5f});
  fx.Scale(dome, 0.3f, 1.1f, 0.3f, Ease::OutCubic);
  fx.Fade(glow, 1, 0, 0.45f, 0.3f);
  GameObject* light = fx.Layer();
  fx.Shape(light, {.kind = Kind::Puffs,
                   .color = kSpiritCore,
                   .color2 = WithAlpha(kSpirit, 0.6f),
                   .radius = 0.8f,
                   .count = 8,
                   .life = 0.7f,
                   .reach = 1.1f,
                   .order = kFront + 1});
  Burst(fx, 2.8f, kSpirit, kSpiritCore, kSpirit, 16);
  return fx.root;
}

// ---- the melee impacts' looks by level ----

// One level's burst: its size, the flash, the sparks and the star, and a second layer (a wider star
// and a shock ring behind, a beat later) at the high levels.
struct MeleeHitLook {
  // The key that FindMeleeHitLook compares, not the row's position: level 5 is at index 4 because
  // level 4 has no row.
  int level;
  float size;
  Color glow, spark, spark2, powOuter, powInner;
  int sparks;
  bool secondLayer;
  Color second = kWhite;
};

// clang-format off
// The levels whose impact is this burst (4 and 6 have looks of their own: the bomb, the lightning).
// Each is bigger than the last, the high ones with a second layer.
constexpr MeleeHitLook kMeleeHitLooks[] = {
    {0, 1.1f, kGold,       kGoldCore,  kGold,      kGoldDeep,   kGold,      6,  false},
    {1, 1.3f, kFireGold,   kFireCore,  kFireGold,  kFireOrange, kFireGold,  8,  false},
    {2, 1.5f, kFireOrange, kFireGold,  kFireCore,  kFireRed,    kFireOrange, 10, false},
    {3, 1.8f, kGold,       kGoldCore,  kGold,      kGoldDeep,   kGold,      10, false},
    {5, 2.0f, kSpiritDeep, kSpiritCore, kSpirit,   kSpiritDeep, kSpirit,    12, true, kGold},
    {7, 2.1f, kVoltViolet, kVoltCore,  kVoltCyan,  kVoltViolet, kVoltCyan,  14, true, kVoltCyan},
    {8, 2.4f, kFireRed,    kFireCore,  kFireGold,  kFireRed,    kFireGold,  16, true, kFireGold},
    {9, 2.8f, kFireRed,    kWhite,     kGold,      kVoltViolet, kFireGold,  20, true, kVoltCyan},
};
// clang-format on
// What the chi jab and the projectiles' small hits keep: the gold burst as authored.
constexpr MeleeHitLook kHitImpactLook = kMeleeHitLooks[3];
// Row position and level agree only for the first four rows. Should a row be added or removed
// before this one, the build stops here instead of quietly giving the projectiles another look.
static_assert(kHitImpactLook.level == 3);
// The sizes the two copies are built at; a level scales the copy from there.
constexpr float kMeleeHitBuilt = 1.5f, kHitImpactBuilt = 1.8f;

// Returns a pointer into the constant table, valid for the whole run, or null when no row has that
// level, as with 4, 6 or anything outside 0 to 9.
const MeleeHitLook* FindMeleeHitLook(int level) {
  for (const MeleeHitLook& look : kMeleeHitLooks)
    if (look.level == level) return &look;
  return nullptr;
}

// Recolours and scales a burst's copy to the level of the hit it shows.
class MeleeHitLevels : public LeveledImpact {
 public:
  // These pointers are empty until LeveledBurst fills them, and Apply uses them without checking,
  // so all must be set before the first Apply.
  BurstShapes burst{};
  PowShapes pow{};
  PowShapes secondPow{};
  FxShape* secondRing = nullptr;
  GameObject* second = nullptr;
  // The size the shapes were built with. Apply divides by it, so it must not be 0.
  float builtSize = 1;

  // A level without a row changes nothing: the copy keeps the look it had before.
  void ShowLevel(int level) override {
    if (const MeleeHitLook* look = FindMeleeHitLook(level)) Apply(*look);
  }

  void Apply(const MeleeHitLook& look) {
    // Measured from the built size, not from the current scale, so repeated calls do not add up.
    // Level 9 on the copy built at 1.5 gives 2.8 / 1.5, about 1.87; on the one built at 1.8 it
    // gives about 1.56.
    const float scale = look.size / builtSize;
    transform().SetLocalScale({scale, scale, 1});
    // The alpha factors for halo and ring repeat those in Burst, and must be kept equal to them or
    // the burst will change its look as soon as a level is applied.
    burst.halo->params.color = WithAlpha(look.glow, 0.75f);
    burst.ring->params.color = WithAlpha(look.spark, 0.8f);
    burst.sparks->params.color = look.spark;
    burst.sparks->params.color2 = look.spark2;
    burst.sparks->params.count = look.sparks;
    pow.back->params.color = look.powOuter;
    pow.front->params.color = look.powInner;
    // Pow was given opaque colours for the second star, so its translucency comes from here alone.
    // These writes happen even when the layer is about to be hidden; a row without a second colour
    // supplies white.
    secondPow.back->params.color = WithAlpha(look.second, 0.85f);
    secondPow.front->params.color = WithAlpha(look.powOuter, 0.9f);
    secondRing->params.color = WithAlpha(look.second, 0.7f);
    // Switches both ways, so a copy that showed a high level loses its second layer again when it
    // is reused for a low one.
    second->SetActive(look.secondLayer);
  }
};

// The burst and star of a melee hit, with its second layer (hidden until a level shows it).
void LeveledBurst(Fx& fx, float size, const MeleeHitLook& look) {
  // Sits on the root, so the scale set by Apply enlarges both stars, the burst and the second ring
  // together.
  auto* levels = fx.root->AddComponent<MeleeHitLevels>();
  levels->builtSize = size;
  levels->burst = Burst(fx, size, look.glow, look.spark, look.spark2, look.sparks);
  levels->pow = Pow(fx, size, look.powOuter, look.powInner, 0.3f);
  levels->second = fx.Layer();
  levels->secondPow = Pow(fx, size * 1.45f, look.second, look.powOuter, 0.34f, levels->second);
  // Ten points lie 36 degrees apart, so half of that is 18. Pow tilts both stars by 12, which puts
  // this one at 30 against 12 for the first.
  levels->second->transform.SetLocalRotation(18);  // its points between the first star's
  // Pow asks for kFront + 2 for both of its stars. Lowering this pair to kFront lets the wider
  // star show only round the edges of the first.
  for (FxShape* shape : {levels->secondPow.back, levels->secondPow.front}) shape->sortingOrder = kFront;
  // A child of the second layer, so that the ring is shown and hidden with the wider star.
  GameObject* wave = fx.Layer(levels->second);
  levels->secondRing = fx.Shape(wave, {.kind = Kind::Ring,
                                       .color = WithAlpha(look.second, 0.7f),
                                       .radius = size * 0.62f,
                                       .width = size * 0.045f,
                                       .order = kBehind});
  fx.Scale(wave, 0.4f, 1.35f, 0.3f, Ease::OutCubic, 0.05f);
  fx.Fade(levels->secondRing, 1, 0, 0.22f, 0.12f);
  // Must stay last: it reads every pointer set above. It also sets the starting scale and hides
  // the second layer if the look has none.
  levels->Apply(look);
}

}  // namespace

// ---- impacts ----

GameObject* BuildMeleeHit(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "MeleeFx", 0.45f);
  fx.play->endsItself = false;
  // Built at 1.5 but shown with the level 0 row, whose size is 1.1, so the copy starts at a scale
  // of about 0.73.
  LeveledBurst(fx, kMeleeHitBuilt, kMeleeHitLooks[0]);
  return fx.root;
}

GameObject* BuildHitImpact(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "hit_impactV7", 0.45f);
  // Built size and look size are both 1.8, so the scale is exactly 1 until a level is shown.
  LeveledBurst(fx, kHitImpactBuilt, kHitImpactLook);
  return fx.root;
}

GameObject* BuildBombExplosion(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Explosion_Bomb_V3", 0.9f);
  Fireball(fx, 2.4f, 0.9f);
  Burst(fx, 2.4f, kFireGold, kFireGold, kFireCore, 14);
  return fx.root;
}

GameObject* BuildLightningExplosion(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Explosion_Lightning", 0.55f);
  Burst(fx, 2.0f, kVoltBlue, kVoltCyan, kVoltCore, 10);
  GameObject* bolts = fx.Layer();
  FxShape* zaps = fx.Shape(bolts, {.kind = Kind::Zaps,
                                   .color = kVoltBlue,
                                   .color2 = kVoltCore,
                                   .radius = 1.2f,
                                   .inner = 0.15f,
                                   .width = 0.045f,
                                   .count = 7,
                                   .speed = 20,
                                   .order = kFront + 2});
  fx.Scale(bolts, 0.4f, 1, 0.1f, Ease::OutCubic);
  // The bolts start to fade at 0.28 and end at 0.53, just inside the lifetime of 0.55.
  fx.Fade(zaps, 1, 0, 0.25f, 0.28f, Ease::OutFlash);
  GameObject* ball = fx.Layer();
  FxShape* glow = fx.Shape(
      ball, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.9f), .radius = 0.45f, .order = kFront + 1});
  fx.Fade(glow, 1, 0, 0.3f, 0.15f);
  return fx.root;
}

GameObject* BuildFireExplosion(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Explosion_Fire", 0.65f);
  Fireball(fx, 1.7f, 0.65f);
  Burst(fx, 1.6f, kFireOrange, kFireGold, kFireCore, 9);
  return fx.root;
}

GameObject* BuildFireImpact(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Impact_Fire_Lv3", 0.75f);
  GameObject* tongues = fx.Layer();
  std::vector<FxShape*> flames;
  for (int i = 0; i < 7; ++i) {
    // Seven tongues 51.4 degrees apart make almost a full turn, and each is pushed on by less than
    // 18, so neighbours stay at least 33.4 apart. The fourth (i = 3) falls between 174.2 and
    // 192.2. Hash01 with fixed seeds gives the same angles and lengths on each build.
    const float angle = 20 + 51.4f * static_cast<float>(i) + 18 * Hash01(7, static_cast<uint32_t>(i));
    flames.push_back(fx.Shape(tongues, {.kind = Kind::Flame,
                                        .color = kFireRed,
                                        .color2 = kFireOrange,
                                        .radius = 0.8f + 0.35f * Hash01(9, static_cast<uint32_t>(i)),
                                        .inner = 0.2f,
                                        .from = angle,
                                        .speed = 34,
                                        .order = kFront + 1}));
  }
  fx.Scale(tongues, 0.2f, 1, 0.18f, Ease::OutBack);
  fx.Spin(tongues, 60);
  for (FxShape* flame : flames) fx.Fade(flame, 1, 0, 0.3f, 0.25f);
  Fireball(fx, 2.1f, 0.75f);
  Burst(fx, 2.3f, kFireGold, kFireGold, kFireCore, 14);
  return fx.root;
}

GameObject* BuildThunder(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "ThunderFx", 0.5f);
  // It lands at the opponent's feet; the bolt comes down from above the view.
  GameObject* ground = fx.Layer({}, {0, 0.05f, 0});
  // Flattens the round glow into a pool of light on the ground: a radius of 1.3 becomes 1.3 across
  // and about 0.46 up.
  ground->transform.SetLocalScale({1, 0.35f, 1});
  FxShape* splash =
      fx.Shape(ground, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.9f), .radius = 1.3f});
  fx.Fade(splash, 1, 0, 0.3f, 0.2f);
  GameObject* sky = fx.Layer();
  // The end `b` is the effect's origin, so the bolt strikes wherever the effect is placed, and `a`
  // is 10 units above it.
  FxShape* bolt = fx.Shape(sky, {.kind = Kind::Bolt,
                                 .color = kVoltBlue,
                                 .color2 = kWhite,
                                 .inner = 0.35f,
                                 .width = 0.09f,
                                 .speed = 18,
                                 .a = {0, 10},
                                 .b = {0, 0},
                                 .branches = 3,
                                 .order = kFront + 2});
  fx.Fade(bolt, 1, 0, 0.22f, 0.26f, Ease::OutFlash);
  GameObject* bits = fx.Layer({}, {0, 0.1f, 0});
  // The angles from 10 to 170 keep the sparks in the upper half, so none fly down into the ground.
  fx.Shape(bits, {.kind = Kind::Sparks,
                  .color = kVoltCyan,
                  .color2 = kWhite,
                  .radius = 0.25f,
                  .inner = 0.1f,
                  .width = 0.06f,
                  .count = 10,
                  .from = 10,
                  .to = 170,
                  .life = 0.35f,
                  .reach = 1.0f,
                  .order = kFront + 1});
  GameObject* flash = fx.Layer({}, {0, 0.3f, 0});
  FxShape* white = fx.Shape(flash, {.kind = Kind::Disc, .color = WithAlpha(kWhite, 0.9f), .radius = 0.35f});
  fx.Scale(flash, 0.5f, 1.4f, 0.1f, Ease::OutQuad);
  fx.Fade(white, 1, 0, 0.15f, 0.05f);
  return fx.root;
}

// ---- projectiles ----

GameObject* BuildEnergyStar(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Energy_Star", kUnlaunchedSeconds);
  Flies(fx, {"hit_impactV7", BuildHitImpact}, WithAlpha(kGoldDeep, 0.55f), WithAlpha(kGoldCore, 0.8f), 0.45f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kGold, 0.7f), .radius = 0.6f});
  // A child of `look`, so the star grows and shrinks with the pulse while its spin leaves the glow
  // alone.
  GameObject* star = fx.Layer(look);
  fx.Shape(star, {.kind = Kind::Star,
                  .color = kGold,
                  .color2 = kGoldCore,
                  .radius = 0.42f,
                  .inner = 0.19f,
                  .count = 5,
                  .from = 90,
                  .order = kFront + 1});
  fx.Spin(star, -540);
  fx.Pulse(look, 0.12f, 0.18f);
  return fx.root;
}

GameObject* BuildSpinningBlade(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Spinning_Blade", kUnlaunchedSeconds);
  Flies(fx, {"hit_impactV7", BuildHitImpact}, WithAlpha(kSteel, 0.35f), WithAlpha(kWhite, 0.6f), 0.5f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.35f), .radius = 0.55f});
  fx.Shape(look, {.kind = Kind::Ring,
                  .color = WithAlpha(kSteel, 0.3f),
                  .radius = 0.36f,
                  .width = 0.12f,
                  .order = kFront + 1});
  // Only the blades turn. The glow and the faint ring stay on `look`, where the ring reads as the
  // blur of the fast spin.
  GameObject* blade = fx.Layer(look);
  fx.Shape(blade, {.kind = Kind::Blades,
                   .color = kSteel,
                   .color2 = kSteelDark,
                   .radius = 0.5f,
                   .inner = 0.14f,
                   .width = 0.035f,
                   .count = 4,
                   .order = kFront + 2});
  // Clockwise towards the opponent: the bot's mirrored copy turns the other way.
  fx.Spin(blade, -1080);
  return fx.root;
}

GameObject* BuildLightBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Light_Ball_Lv1", kUnlaunchedSeconds);
  Flies(fx, {"hit_impactV7", BuildHitImpact}, WithAlpha(kGold, 0.5f), WithAlpha(kWhite, 0.85f), 0.42f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kGold, 0.75f), .radius = 0.55f});
  GameObject* rays = fx.Layer(look);
  fx.Shape(rays, {.kind = Kind::Rays,
                  .color = WithAlpha(kGoldCore, 0.85f),
                  .color2 = WithAlpha(kGold, 0.85f),
                  .radius = 0.55f,
                  .inner = 0.15f,
                  .width = 0.08f,
                  .count = 8,
                  .order = kFront + 1});
  fx.Spin(rays, 200);
  fx.Shape(look, {.kind = Kind::Disc, .color = kWhite, .radius = 0.2f, .order = kFront + 2});
  fx.Pulse(look, 0.15f, 0.16f);
  return fx.root;
}

GameObject* BuildIceBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Ice_Ball_Lv1", kUnlaunchedSeconds);
  Flies(fx, {"Impact_Ice", BuildIceShatter}, WithAlpha(kIceBlue, 0.5f), WithAlpha(kIceCore, 0.8f), 0.5f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kIceBlue, 0.7f), .radius = 0.6f});
  GameObject* crystals = fx.Layer(look);
  fx.Shape(crystals, {.kind = Kind::Crystals,
                      .color = kIcePale,
                      .color2 = kWhite,
                      .radius = 0.22f,
                      .inner = 0.2f,
                      .width = 0.08f,
                      .count = 6,
                      .order = kFront + 1});
  fx.Spin(crystals, 240);
  // Drawn over the crystals, and its radius of 0.24 is more than the 0.2 they stand around, so
  // their inner ends are hidden and they seem to grow out of the ball.
  fx.Shape(look,
           {.kind = Kind::Disc, .color = WithAlpha(kIcePale, 0.95f), .radius = 0.24f, .order = kFront + 2});
  fx.Shape(look, {.kind = Kind::Disc, .color = kIceCore, .radius = 0.12f, .order = kFront + 3});
  return fx.root;
}

GameObject* BuildBlueEnergyBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "BestBlueEnergyBall_0", kUnlaunchedSeconds);
  Flies(fx, {"Explosion_Lightning", BuildLightningExplosion}, WithAlpha(kVoltBlue, 0.55f),
        WithAlpha(kVoltCore, 0.8f), 0.6f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kVoltBlue, 0.85f), .radius = 0.65f});
  fx.Shape(look,
           {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.9f), .radius = 0.34f, .order = kFront + 1});
  fx.Shape(look, {.kind = Kind::Crackle,
                  .color = kVoltBlue,
                  .color2 = kVoltCore,
                  .radius = 0.38f,
                  .inner = 0.5f,
                  .width = 0.035f,
                  .count = 3,
                  .speed = 22,
                  .order = kFront + 2});
  fx.Shape(look, {.kind = Kind::Disc, .color = kVoltCore, .radius = 0.14f, .order = kFront + 3});
  fx.Pulse(look, 0.1f, 0.14f);
  return fx.root;
}

GameObject* BuildSpiritBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "KinhKhiProjectile", kUnlaunchedSeconds);
  Flies(fx, {"Impact_Spirit", BuildSpiritBlast}, WithAlpha(kSpiritDeep, 0.45f), WithAlpha(kSpiritCore, 0.7f),
        0.9f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kSpiritDeep, 0.8f), .radius = 0.95f});
  fx.Shape(look,
           {.kind = Kind::Glow, .color = WithAlpha(kSpirit, 0.9f), .radius = 0.6f, .order = kFront + 1});
  GameObject* swirl = fx.Layer(look);
  fx.Shape(swirl, {.kind = Kind::Arc,
                   .color = WithAlpha(kSpiritCore, 0.7f),
                   .color2 = kWhite,
                   .radius = 0.48f,
                   .width = 0.07f,
                   .from = 0,
                   .to = 150,
                   .life = 0,
                   .order = kFront + 2});
  // The same arc half a turn on: 0 to 150 and 180 to 330 leave two equal gaps of 30 degrees, which
  // make the spin visible.
  fx.Shape(swirl, {.kind = Kind::Arc,
                   .color = WithAlpha(kSpiritCore, 0.7f),
                   .color2 = kWhite,
                   .radius = 0.48f,
                   .width = 0.07f,
                   .from = 180,
                   .to = 330,
                   .life = 0,
                   .order = kFront + 2});
  fx.Spin(swirl, 300);
  fx.Shape(look, {.kind = Kind::Disc, .color = kSpiritCore, .radius = 0.26f, .order = kFront + 3});
  fx.Pulse(look, 0.08f, 0.2f);
  return fx.root;
}

// ---- the beam ----

GameObject* BuildBeam(engine::Engine& engine, GameObject* parent) {
  // Used for the lifetime and for the delay of the fade below, so the beam always dies out as its
  // time ends: the fade starts at 0.4 and takes 0.2.
  constexpr float kSeconds = 0.6f;
  Fx fx(engine, parent, "Laserbeam3", kSeconds);
  auto* line = fx.root->AddComponent<engine::LineRenderer>();
  line->color = kFireCore;
  line->sortingOrder = kFront + 2;
  auto* glow = fx.root->AddComponent<BeamGlow>();
  glow->line = line;
  glow->sortingOrder = kFront + 1;
  // Captures the pointers by value because `fx` is gone once the builder returns. The reset comes
  // first since the previous showing left the line fully transparent and the glow at 0.
  fx.play->onShow.push_back([play = fx.play, glow, line] {
    glow->thickness = 0;
    line->color = kFireCore;
    // Flares to 0.9 within 0.08 seconds and stays there until the second tween starts from the
    // same 0.9, so the two meet without a jump.
    play->Animate(0.08f, [glow](float p) { glow->thickness = 0.9f * p; }).SetEase(Ease::OutQuad);
    play->Animate(0.2f,
                  [glow, line](float p) {
                    glow->thickness = 0.9f * (1 - p);
                    line->color = WithAlpha(kFireCore, 1 - p);
                  })
        .SetDelay(kSeconds - 0.2f)
        .SetEase(Ease::InQuad);
  });
  // The base piece: the flare where the beam leaves the hands, just in front of them.
  GameObject* base = fx.Layer(nullptr, {0.15f, 0, 0});
  std::vector<FxShape*> parts = {
      fx.Shape(
          base,
          {.kind = Kind::Glow, .color = WithAlpha(kFireOrange, 0.9f), .radius = 0.85f, .order = kFront + 3}),
      fx.Shape(base, {.kind = Kind::Disc, .color = kFireCore, .radius = 0.28f, .order = kFront + 4}),
  };
  GameObject* rays = fx.Layer(base);
  parts.push_back(fx.Shape(rays, {.kind = Kind::Rays,
                                  .color = WithAlpha(kFireGold, 0.9f),
                                  .color2 = kFireCore,
                                  .radius = 0.8f,
                                  .inner = 0.15f,
                                  .width = 0.12f,
                                  .count = 9,
                                  .order = kFront + 3}));
  fx.Spin(rays, 400);
  fx.Pulse(base, 0.12f, 0.1f);
  // The same 0.2 as the line's fade, so the flare at the hands and the beam go out together. A new
  // shape on the base must be added to `parts` to fade too.
  for (FxShape* s : parts) fx.FadeOut(s, 0.2f);
  auto* beam = fx.root->AddComponent<KameSkillControler>();
  // The controller gets the base layer itself, which carries the glow and the disc and has the
  // rays as its child.
  beam->bcobjet = base;
  return fx.root;
}

}  // namespace md::scenes::effects
