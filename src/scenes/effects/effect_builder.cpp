/*
 * Builds effect objects and replays their motions. Fx creates the root and its layers once, and
 * its motion methods record closures in the root's FxPlay instead of starting anything. Each time
 * the copy is enabled, FxPlay runs those closures, which put the parts back to their starting
 * state and create new tweens. Disabling kills the tweens, so nothing keeps moving a hidden copy.
 */
#include "scenes/effects/effect_builder.h"

#include <utility>

#include "combat/projectile_manager.h"
#include "platform/core/engine.h"

namespace md::scenes::effects {

// Old tweens are killed first so that a repeated enable cannot run two sets at once. The timer
// tween moves nothing: it exists for its completion, which calls End.
void FxPlay::OnEnable() {
  engine().tweens.Kill(this);
  for (const auto& start : onShow) start();
  if (endsItself)
    engine().tweens.Create(&gameObject(), this, lifetime, [](float) {}).OnComplete([this] { End(); });
}

void FxPlay::OnDisable() {
  engine().tweens.Kill(this);
}

engine::Tween& FxPlay::Animate(float seconds, std::function<void(float)> apply) {
  return engine().tweens.Create(&gameObject(), this, seconds, std::move(apply));
}

// The lambda captures a single pointer, so the function it points to must outlive the tween.
engine::Tween& FxPlay::Animate(float seconds, const std::function<void(float)>* motion) {
  return Animate(seconds, [motion](float p) { (*motion)(p); });
}

void FxPlay::End() {
  // A projectile in flight ends on impact.
  if (auto* flight = gameObject().GetComponent<ProjectileManager>(); flight && flight->IsActive()) return;
  engine().Destroy(&gameObject());
}

Fx::Fx(engine::Engine& engine, GameObject* parent, const char* name, float lifetime)
    : root(engine.CreateObject(name, parent)), engine_(engine) {
  play = root->AddComponent<FxPlay>();
  play->lifetime = lifetime;
}

GameObject* Fx::Layer(GameObject* parent, Vector3 at, float scale) {
  GameObject* layer = engine_.CreateObject("layer", parent ? parent : root);
  layer->transform.SetLocalPosition(at);
  layer->transform.SetLocalScale({scale, scale, 1});
  return layer;
}

FxShape* Fx::Shape(GameObject* layer, const ShapeParams& params) {
  auto* shape = layer->AddComponent<FxShape>();
  shape->params = params;
  shape->sortingOrder = params.order;
  return shape;
}

// The base scale is read when the motion is recorded, so set the layer's scale before this call.
// `from` and `to` multiply it: a layer of scale 2 going from 0.5 to 1 grows from 1 to 2.
void Fx::Scale(GameObject* layer, float from, float to, float seconds, Ease ease, float delay) {
  Transform* t = &layer->transform;
  const Vector3 base = t->LocalScale();  // the layer's own shape, kept
  Tween(
      seconds, delay, ease,
      [t, from, base] {
        t->SetLocalScale({base.x * from, base.y * from, 1});
      },
      [t, from, to, base](float p) {
        const float v = engine::Lerp(from, to, p);
        t->SetLocalScale({base.x * v, base.y * v, 1});
      });
}

void Fx::Move(GameObject* layer, Vector3 by, float seconds, Ease ease, float delay) {
  Transform* t = &layer->transform;
  const Vector3 base = t->LocalPosition();
  Tween(
      seconds, delay, ease, [t, base] { t->SetLocalPosition(base); },
      [t, base, by](float p) { t->SetLocalPosition(base + by * p); });
}

void Fx::Fade(FxShape* shape, float from, float to, float seconds, float delay, Ease ease) {
  Tween(
      seconds, delay, ease, [shape, from] { shape->alpha = from; },
      [shape, from, to](float p) { shape->alpha = engine::Lerp(from, to, p); });
}

void Fx::Spin(GameObject* layer, float degreesPerSecond) {
  Transform* t = &layer->transform;
  play->onShow.push_back([play = play, t, degreesPerSecond] {
    // One pass lasts a second and turns by `degreesPerSecond`, so the linear ease keeps the speed
    // even.
    play->Animate(1, [t, degreesPerSecond](float p) { t->SetLocalRotation(p * degreesPerSecond); })
        .SetEase(Ease::Linear)
        .SetLoops(-1);
  });
}

void Fx::Pulse(GameObject* layer, float amount, float period) {
  Transform* t = &layer->transform;
  const Vector3 base = t->LocalScale();
  const auto* motion =
      &play->motions.emplace_back([t, base, amount](float p) { t->SetLocalScale(base * (1 + amount * p)); });
  play->onShow.push_back([play = play, t, base, period, motion] {
    t->SetLocalScale(base);
    // Each leg takes half the period: with period 1 and amount 0.1 the layer grows to 1.1 in half
    // a second and shrinks back in the next.
    play->Animate(period / 2, motion).SetEase(Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
  });
}

void Fx::Tween(float seconds, float delay, Ease ease, std::function<void()> reset,
               std::function<void(float)> apply) {
  const auto* motion = &play->motions.emplace_back(std::move(apply));
  // The reset runs at once, before the delay, so the part waits in its starting state. A FadeOut
  // of 0.5 seconds in a lifetime of 2 holds alpha 1 for 1.5 seconds, then fades.
  play->onShow.push_back([play = play, seconds, delay, ease, reset = std::move(reset), motion] {
    reset();
    play->Animate(seconds, motion).SetEase(ease).SetDelay(delay);
  });
}

}  // namespace md::scenes::effects
