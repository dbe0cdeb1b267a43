#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/core/easing.h"
#include "platform/core/tween.h"
#include "scenes/effects/effect_shapes.h"

namespace engine {
class Engine;
}

namespace md::scenes::effects {

using engine::Ease;

// Runs a copy's motions each time it is shown, and ends it after its time.
class FxPlay : public engine::Component {
 public:
  float lifetime = 1;
  bool endsItself = true;  // pooled copies are hidden by their pool instead
  std::vector<std::function<void()>> onShow;
  // Motion steps too large for a tween to hold without the heap: kept here once (a deque, so they
  // stay put), and each showing's tween calls them through a pointer.
  std::deque<std::function<void(float)>> motions;

  void OnEnable() override;
  void OnDisable() override;

  // A tween that dies with the copy and restarts with each showing.
  engine::Tween& Animate(float seconds, std::function<void(float)> apply);
  // The same for a step kept in `motions`.
  engine::Tween& Animate(float seconds, const std::function<void(float)>* motion);

 private:
  void End();
};

// Builds one effect: a root (the copy; the handlers mirror its scale) with layers below it.
class Fx {
 public:
  Fx(engine::Engine& engine, GameObject* parent, const char* name, float lifetime);

  GameObject* Layer(GameObject* parent = nullptr, Vector3 at = {}, float scale = 1);
  FxShape* Shape(GameObject* layer, const ShapeParams& params);

  // Motions, restarted each time the copy is shown.
  void Scale(GameObject* layer, float from, float to, float seconds, Ease ease = Ease::OutBack,
             float delay = 0);
  void Move(GameObject* layer, Vector3 by, float seconds, Ease ease = Ease::OutCubic, float delay = 0);
  void Fade(FxShape* shape, float from, float to, float seconds, float delay = 0, Ease ease = Ease::InQuad);
  // Shown at once, gone over the last `seconds` of `lifetime`.
  void FadeOut(FxShape* shape, float seconds) { Fade(shape, 1, 0, seconds, play->lifetime - seconds); }
  void Spin(GameObject* layer, float degreesPerSecond);
  void Pulse(GameObject* layer, float amount, float period);

  GameObject* root;
  FxPlay* play;

 private:
  // The builder is gone by the time a copy is shown: motions hold on to the copy's own parts only.
  void Tween(float seconds, float delay, Ease ease, std::function<void()> reset,
             std::function<void(float)> apply);

  engine::Engine& engine_;
};

}  // namespace md::scenes::effects
