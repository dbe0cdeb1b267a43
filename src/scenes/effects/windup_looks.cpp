/*
 * Assembles short timed visuals from layered shapes: wind, fire, lightning, ice, a shield, an aura
 * and charging balls. Each public builder either makes a local Fx from a name and a length in
 * seconds, or hands its arguments to BuildChargeBall, which does so. Layers carry place, size and
 * turn; shapes carry colour and opacity, so a part that scales alone needs its own layer and a
 * part that fades alone needs its shape pointer kept. Motions are scheduled once the layers and
 * shapes exist, and just the root object is returned. Shape settings use designated initialisers,
 * which C++ requires in the order the members are declared.
 */
#include "scenes/effects/effect_looks.h"

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "scenes/effects/effect_builder.h"

namespace md::scenes::effects {

// Stacks two flattened arcs, a low puff of dust and four streaks. The arcs are the shapes kept in
// a list, because the closing loop fades them; the dust and streaks get no fade call and have
// lives of 0.35 and 0.25, both inside the effect's 0.4 seconds.
GameObject* BuildKickSwoosh(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "fx_handPunch", 0.4f);
  // A whirl of wind and dust round the foot the kick turns on. Flat and even about the ground
  // line, it reads the same when the opponent's copy is turned upside down.
  GameObject* whirl = fx.Layer({}, {0.2f, 0.05f, 0});
  // Squashing y lays the circular arcs down as ellipses: the outer one, radius 1.3, reaches 1.3
  // sideways but about 0.42 up and down, before the scaling below.
  whirl->transform.SetLocalScale({1, 0.32f, 1});
  // Angles are degrees and may run past 360. 200 to 520 is a sweep of 320, nearly a full turn, and
  // 230 to 480 is one of 250. Writing 520 as 160 would put the end before the start and change the
  // span.
  std::vector<FxShape*> parts = {
      fx.Shape(whirl, {.kind = Kind::Arc,
                       .color = kFireOrange,
                       .color2 = kFireCore,
                       .radius = 1.0f,
                       .inner = 0.1f,
                       .width = 0.5f,
                       .from = 200,
                       .to = 520,
                       .life = 0.2f,
                       .order = kFront + 1}),
      fx.Shape(whirl, {.kind = Kind::Arc,
                       .color = WithAlpha(kFireGold, 0.8f),
                       .color2 = kWhite,
                       .radius = 1.3f,
                       .inner = 0.08f,
                       .width = 0.3f,
                       .from = 230,
                       .to = 480,
                       .life = 0.18f,
                       .order = kFront + 1}),
  };
  fx.Scale(whirl, 0.6f, 1.1f, 0.35f, Ease::OutCubic);
  // The empty first argument stands where nested layers pass their parent, so it is a null
  // pointer; the offset is the second argument.
  GameObject* dust = fx.Layer({}, {0.2f, 0, 0});
  dust->transform.SetLocalScale({1, 0.45f, 1});
  fx.Shape(dust, {.kind = Kind::Puffs,
                  .color = WithAlpha(Rgb(0xe8d2b0), 0.8f),
                  .color2 = WithAlpha(Rgb(0xb89a7a), 0),
                  .radius = 0.35f,
                  .count = 7,
                  .life = 0.35f,
                  .reach = 1.1f,
                  .order = kFront});
  GameObject* lines = fx.Layer({}, {0.4f, 0.05f, 0});
  fx.Shape(lines, {.kind = Kind::Sparks,
                   .color = WithAlpha(kWhite, 0.9f),
                   .color2 = kFireGold,
                   .radius = 0.5f,
                   .inner = 0.2f,
                   .width = 0.06f,
                   .count = 4,
                   .from = -12,
                   .to = 12,
                   .life = 0.25f,
                   .reach = 1.2f,
                   .order = kFront + 2});
  for (FxShape* part : parts) fx.FadeOut(part, 0.15f);
  return fx.root;
}

// The flash fits its 0.45 seconds in steps: glow and star both open in 0.12, the glow has faded by
// 0.42 and the star has closed by 0.43.
GameObject* BuildTeleportFlash(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "star_flash_v1", 0.45f);
  GameObject* glowLayer = fx.Layer();
  FxShape* glow =
      fx.Shape(glowLayer, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.85f), .radius = 1.2f});
  fx.Scale(glowLayer, 0.4f, 1, 0.12f, Ease::OutCubic);
  fx.Fade(glow, 1, 0, 0.3f, 0.12f);
  GameObject* flare = fx.Layer();
  fx.Shape(flare, {.kind = Kind::Star,
                   .color = kVoltCyan,
                   .color2 = kWhite,
                   .radius = 1.5f,
                   .inner = 0.12f,
                   .count = 4,
                   .from = 90,
                   .order = kFront + 1});
  // Nested in the flare, so it opens, spins and closes with it. Its 45 degree turn puts its four
  // points midway between the flare's, and the 0.55 scale cuts its radius of 1.2 to 0.66 against
  // the flare's 1.5.
  GameObject* small = fx.Layer(flare, {}, 0.55f);
  small->transform.SetLocalRotation(45);
  fx.Shape(small, {.kind = Kind::Star,
                   .color = kWhite,
                   .radius = 1.2f,
                   .inner = 0.1f,
                   .count = 4,
                   .from = 90,
                   .order = kFront + 2});
  // Opens fast, then folds back to a point.
  fx.Scale(flare, 0.1f, 1, 0.12f, Ease::OutBack);
  // The final 0.18 is a delay from the start of the effect, not from the end of the opening. The
  // star is therefore held at full size from 0.12 to 0.18; a delay below 0.12 would make the two
  // scalings overlap.
  fx.Scale(flare, 1, 0, 0.25f, Ease::InCubic, 0.18f);
  fx.Spin(flare, 120);
  // The shards get a layer beside the flare, not inside it, so they are neither spun with it nor
  // shrunk to nothing.
  GameObject* bits = fx.Layer();
  fx.Shape(bits, {.kind = Kind::Sparks,
                  .color = kVoltCyan,
                  .color2 = kWhite,
                  .radius = 0.12f,
                  .inner = 0.3f,
                  .count = 8,
                  .life = 0.4f,
                  .reach = 0.9f,
                  .shards = true,
                  .order = kFront + 1});
  return fx.root;
}

GameObject* BuildFireFist(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Fire_Ball_Lv2", 0.45f);
  GameObject* ball = fx.Layer();
  FxShape* glow =
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(kFireOrange, 0.85f), .radius = 0.6f});
  FxShape* flames[3];
  // For i = 0, 1, 2 the inner value is 0.24, 0.20, 0.16, the angle 150, 180, 210 and the speed 28,
  // 34, 40. The flames thus fan 30 degrees to either side of 180, and their unequal speeds keep
  // them from flickering in step.
  for (int i = 0; i < 3; ++i)
    flames[i] = fx.Shape(ball, {.kind = Kind::Flame,
                                .color = kFireRed,
                                .color2 = kFireGold,
                                .radius = 0.7f,
                                .inner = 0.24f - 0.04f * static_cast<float>(i),
                                .from = 150 + 30.0f * static_cast<float>(i),
                                .speed = 28 + 6.0f * static_cast<float>(i),
                                .order = kFront + 1});
  FxShape* core =
      fx.Shape(ball, {.kind = Kind::Disc, .color = kFireCore, .radius = 0.17f, .order = kFront + 2});
  fx.Scale(ball, 0, 1, 0.12f, Ease::OutBack);
  // The glow, flames and core are named one by one here, so a shape added to the ball must be
  // added to this list too or it will miss the fade.
  for (FxShape* s : {glow, flames[0], flames[1], flames[2], core}) fx.FadeOut(s, 0.1f);
  return fx.root;
}

GameObject* BuildAura(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Aura_V24", 0.7f);
  // Round the whole body: the point is the fighter's middle, the feet about 1.5 below.
  GameObject* body = fx.Layer({}, {0, 0.1f, 0});
  // Stretches the round glow to the body: radius 1.5 becomes 1.2 to each side and 1.95 up and
  // down. The flames hang from another layer and are not stretched by this.
  body->transform.SetLocalScale({0.8f, 1.3f, 1});
  FxShape* glow = fx.Shape(
      body, {.kind = Kind::Glow, .color = WithAlpha(kGold, 0.65f), .radius = 1.5f, .order = kBehind});
  fx.Fade(glow, 0, 1, 0.1f, 0, Ease::OutQuad);
  // Delay and length, 0.45 and 0.25, add up to the 0.7 passed to Fx, so the glow is gone just as
  // the effect ends. The flames below use the same pair; change the three numbers together.
  fx.Fade(glow, 1, 0, 0.25f, 0.45f);
  // This layer's origin is at the feet, so scaling it up from 0.2 makes the flames grow out of the
  // ground instead of out of the body's middle.
  GameObject* tongues = fx.Layer({}, {0, -1.5f, 0});
  std::vector<FxShape*> flames;
  for (int i = 0; i < 9; ++i) {
    // Nine flames stand 0.25 apart, from x = -1 at i = 0 to x = 1 at i = 8. The middle one (i = 4,
    // x = 0) is tallest, radius 3.3, and based 0.15 higher; the outer two have radius 1.8. Angles
    // go from 80 to 100, and odd flames are drawn behind while even ones are drawn in front, so
    // the fighter stands among them.
    const float x = -1.0f + 0.25f * static_cast<float>(i);
    GameObject* at = fx.Layer(tongues, {x, 0.15f * (1 - std::abs(x)), 0});
    flames.push_back(fx.Shape(at, {.kind = Kind::Flame,
                                   .color = WithAlpha(kGoldDeep, 0.75f),
                                   .color2 = WithAlpha(kGold, 0.85f),
                                   .radius = 3.3f - 1.5f * std::abs(x),
                                   .inner = 0.3f,
                                   .from = 90 + 10 * x,
                                   .speed = 22 + 3.0f * static_cast<float>(i),
                                   .order = i % 2 ? kBehind : kFront}));
  }
  fx.Scale(tongues, 0.2f, 1, 0.18f, Ease::OutBack);
  for (FxShape* flame : flames) fx.Fade(flame, 1, 0, 0.25f, 0.45f);
  GameObject* rising = fx.Layer({}, {0, -1.4f, 0});
  fx.Shape(rising, {.kind = Kind::Sparks,
                    .color = kGold,
                    .color2 = kGoldCore,
                    .radius = 0.35f,
                    .inner = 0.2f,
                    .width = 0.07f,
                    .count = 12,
                    .from = 65,
                    .to = 115,
                    .life = 0.6f,
                    .reach = 3.4f,
                    .order = kFront + 1});
  return fx.root;
}

GameObject* BuildLightningFist(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Lightning_Ball_Lv3", 0.6f);
  GameObject* ball = fx.Layer();
  std::vector<FxShape*> parts = {
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(kVoltViolet, 0.85f), .radius = 0.7f}),
      fx.Shape(
          ball,
          {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.8f), .radius = 0.38f, .order = kFront + 1}),
      fx.Shape(ball, {.kind = Kind::Crackle,
                      .color = kVoltViolet,
                      .color2 = kVoltCore,
                      .radius = 0.36f,
                      .inner = 0.5f,
                      .width = 0.035f,
                      .count = 4,
                      .speed = 20,
                      .order = kFront + 2}),
      fx.Shape(ball, {.kind = Kind::Disc, .color = kVoltCore, .radius = 0.15f, .order = kFront + 3}),
  };
  fx.Scale(ball, 0, 1, 0.15f, Ease::OutBack);
  // The ring beats on a layer of its own, because the ball's layer is already driven by the
  // opening scale. As a child of the ball it still grows along with it.
  GameObject* beat = fx.Layer(ball);
  parts.push_back(fx.Shape(beat, {.kind = Kind::Ring,
                                  .color = WithAlpha(kVoltCyan, 0.7f),
                                  .radius = 0.45f,
                                  .width = 0.03f,
                                  .order = kFront + 1}));
  fx.Pulse(beat, 0.25f, 0.2f);
  // Runs after the ring has been appended, so the ring fades with the other shapes; a shape pushed
  // after this loop would not.
  for (FxShape* s : parts) fx.FadeOut(s, 0.1f);
  return fx.root;
}

GameObject* BuildFlamethrower(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Flamethrower_001", 0.75f);
  GameObject* jet = fx.Layer();
  fx.Shape(jet, {.kind = Kind::Stream,
                 .color = kFireOrange,
                 .color2 = WithAlpha(kFireRed, 0.45f),
                 .radius = 4.2f,
                 .inner = 0.12f,
                 .width = 0.62f,
                 .count = 26,
                 .speed = 11,
                 .life = 0.5f});
  // Kept apart from the jet so that the pulse moves the glow at the mouth and leaves the stream's
  // length alone.
  GameObject* nozzle = fx.Layer();
  FxShape* glow = fx.Shape(
      nozzle, {.kind = Kind::Glow, .color = WithAlpha(kFireGold, 0.8f), .radius = 0.5f, .order = kFront + 1});
  fx.Pulse(nozzle, 0.2f, 0.12f);
  fx.Fade(glow, 1, 0, 0.15f, 0.5f);
  return fx.root;
}

GameObject* BuildShockWaveShield(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "ShockWaveShield5x6_0", 0.55f);
  // A curved wall of light before the hand, facing the opponent, sending waves their way.
  GameObject* wall = fx.Layer({}, {-1.1f, 0, 0});
  // The arcs are centred 1.1 behind the hand and narrowed to 0.75 in x, so the outer edge, radius
  // 1.75, reaches 1.75 * 0.75 - 1.1, about 0.21 in front of the hand.
  wall->transform.SetLocalScale({0.75f, 1, 1});
  std::vector<FxShape*> parts = {
      fx.Shape(wall, {.kind = Kind::Segment,
                      .color = WithAlpha(kVoltCyan, 0.45f),
                      .radius = 1.75f,
                      .from = -56,
                      .to = 56}),
      fx.Shape(wall, {.kind = Kind::Arc,
                      .color = WithAlpha(kVoltCyan, 0.7f),
                      .color2 = kWhite,
                      .radius = 1.45f,
                      .width = 0.05f,
                      .from = -48,
                      .to = 48,
                      .life = 0,
                      .order = kFront + 1}),
      fx.Shape(wall, {.kind = Kind::Arc,
                      .color = kVoltBlue,
                      .color2 = kVoltCore,
                      .radius = 1.75f,
                      .width = 0.14f,
                      .from = -58,
                      .to = 58,
                      .life = 0,
                      .order = kFront + 1}),
      fx.Shape(wall, {.kind = Kind::Crackle,
                      .color = kVoltCyan,
                      .color2 = kWhite,
                      .radius = 1.72f,
                      .inner = 0.06f,
                      .width = 0.03f,
                      .count = 2,
                      .from = -58,
                      .to = 58,
                      .speed = 16,
                      .order = kFront + 2}),
  };
  fx.Scale(wall, 0.2f, 1, 0.14f, Ease::OutBack);
  for (FxShape* part : parts) fx.FadeOut(part, 0.15f);
  for (int i = 0; i < 3; ++i) {
    // Each wave needs a layer outside the wall, or the wall's opening scale would shrink it as
    // well. It repeats the wall's offset, narrowing and outer radius of 1.75 so that it starts on
    // the wall's edge; change those values in both places.
    GameObject* wave = fx.Layer({}, {-1.1f, 0, 0});
    wave->transform.SetLocalScale({0.75f, 1, 1});
    FxShape* ring = fx.Shape(wave, {.kind = Kind::Arc,
                                    .color = WithAlpha(kVoltCyan, 0.8f),
                                    .color2 = kWhite,
                                    .radius = 1.75f,
                                    .width = 0.07f,
                                    .from = -40,
                                    .to = 40,
                                    .life = 0});
    // Staggers the waves: they set off at 0.06, 0.19 and 0.32. Move and fade take the same delay
    // and length, so a wave dims over exactly the stretch it travels.
    const float delay = 0.06f + 0.13f * static_cast<float>(i);
    fx.Move(wave, {1.4f, 0, 0}, 0.3f, Ease::OutQuad, delay);
    fx.Fade(ring, 1, 0, 0.3f, delay, Ease::InQuad);
  }
  return fx.root;
}

GameObject* BuildIceForming(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Ice_Ball_Lv1_Demo", 0.45f);
  GameObject* gather = fx.Layer();
  fx.Shape(gather, {.kind = Kind::Sparks,
                    .color = kIcePale,
                    .color2 = kWhite,
                    .radius = 0.12f,
                    .inner = 0.2f,
                    .count = 8,
                    .life = 0.3f,
                    .reach = 0.9f,
                    .inward = true,
                    .shards = true});
  GameObject* ball = fx.Layer();
  std::vector<FxShape*> parts = {
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(kIceBlue, 0.8f), .radius = 0.55f}),
      fx.Shape(
          ball,
          {.kind = Kind::Disc, .color = WithAlpha(kIcePale, 0.9f), .radius = 0.22f, .order = kFront + 1}),
      fx.Shape(ball, {.kind = Kind::Disc, .color = kIceCore, .radius = 0.1f, .order = kFront + 2}),
  };
  // Growing takes 0.38 of the 0.45 seconds, so the ball is forming for nearly the whole effect.
  // With the 0.06 fade that makes 0.44, which leaves no room for a longer fade unless the growth
  // is shortened.
  fx.Scale(ball, 0, 1, 0.38f, Ease::OutCubic);
  for (FxShape* s : parts) fx.FadeOut(s, 0.06f);
  return fx.root;
}

namespace {

// A ball held before the chest that swells while gathering light from around it.
GameObject* BuildChargeBall(engine::Engine& engine, GameObject* parent, const char* name, float seconds,
                            float size, Color deep, Color mid, Color core, bool crackles) {
  // The size argument multiplies radii and reach but not the line widths, so a bigger ball keeps
  // equally fine lines. At 1.5 the outer glow has radius 1.125 and the sparks reach 1.65.
  Fx fx(engine, parent, name, seconds);
  GameObject* gather = fx.Layer();
  FxShape* sparks = fx.Shape(gather, {.kind = Kind::Sparks,
                                      .color = mid,
                                      .color2 = core,
                                      .radius = 0.25f * size,
                                      .inner = 0.3f * size,
                                      .width = 0.04f,
                                      .count = 10,
                                      .life = 0.3f,
                                      .reach = 1.1f * size,
                                      .inward = true});
  GameObject* ball = fx.Layer();
  std::vector<FxShape*> parts = {
      sparks,
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(deep, 0.85f), .radius = 0.75f * size}),
      fx.Shape(
          ball,
          {.kind = Kind::Glow, .color = WithAlpha(mid, 0.9f), .radius = 0.42f * size, .order = kFront + 1}),
      fx.Shape(ball, {.kind = Kind::Disc, .color = core, .radius = 0.17f * size, .order = kFront + 2}),
  };
  if (crackles)
    parts.push_back(fx.Shape(ball, {.kind = Kind::Crackle,
                                    .color = mid,
                                    .color2 = kWhite,
                                    .radius = 0.4f * size,
                                    .inner = 0.5f,
                                    .width = 0.03f,
                                    .count = 3,
                                    .speed = 18,
                                    .order = kFront + 3}));
  // Tied to the length so that growth always fills four fifths of it: 0.56 of 0.7 seconds for the
  // blue charge, 0.8 of 1.0 for the spirit one.
  fx.Scale(ball, 0.15f, 1, seconds * 0.8f, Ease::OutQuad);
  GameObject* beat = fx.Layer(ball);
  parts.push_back(fx.Shape(beat, {.kind = Kind::Ring,
                                  .color = WithAlpha(mid, 0.6f),
                                  .radius = 0.55f * size,
                                  .width = 0.035f,
                                  .order = kFront + 1}));
  // The amount is negative, opposite in sign to the ring of BuildLightningFist, so this ring beats
  // the other way. It sits in a child layer for the same reason as there.
  fx.Pulse(beat, -0.35f, 0.25f);
  for (FxShape* s : parts) fx.FadeOut(s, 0.08f);
  return fx.root;
}

}  // namespace

// The one charge that passes true for crackles, which adds a fourth shape to the ball ahead of the
// ring.
GameObject* BuildBlueCharge(engine::Engine& e, GameObject* p) {
  return BuildChargeBall(e, p, "BlueBallDemo", 0.7f, 1, kVoltBlue, kVoltCyan, kVoltCore, true);
}
GameObject* BuildFireCharge(engine::Engine& e, GameObject* p) {
  return BuildChargeBall(e, p, "Charge_Fire", 0.85f, 1.1f, kFireOrange, kFireGold, kFireCore, false);
}
GameObject* BuildSpiritCharge(engine::Engine& e, GameObject* p) {
  return BuildChargeBall(e, p, "kinhKhiDemo", 1.0f, 1.5f, kSpiritDeep, kSpirit, kSpiritCore, false);
}

}  // namespace md::scenes::effects
