/*
 * Fades the stage background between its darkened tint and white, which leaves the sprite's own
 * colours. Both directions go through one tween routine keyed on the renderer.
 */
#include "combat/backgound_controler.h"

#include "platform/core/engine.h"
#include "platform/render/sprite_renderer.h"

namespace md {

void BackgoundControler::Awake() {
  background = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
}

void BackgoundControler::OnTurnOffLight() {
  TweenColor(newColor, kTurnOffSeconds);
}

void BackgoundControler::OnTurnOnLight() {
  TweenColor(engine::Color::White(), kTurnOnSeconds);
}

void BackgoundControler::TweenColor(engine::Color to, float seconds) {
  if (!background) return;
  engine::TweenManager& tweens = engine().tweens;
  // The new fade starts from the colour reached so far, so turning the light on halfway through
  // darkening causes no jump.
  tweens.Kill(background);
  engine::SpriteRenderer* renderer = background;
  // Owned by the renderer's object, so the tween cannot outlive the renderer it paints.
  tweens.ColorTo(&renderer->gameObject(), renderer, renderer->color, to, seconds,
                 [renderer](engine::Color color) { renderer->color = color; });
}

}  // namespace md
