/*
 * Fades a full-screen cover away when the scene starts and back in when it closes, with a banner
 * popping up in between. Awake registers the banner and the closing fade as animator event
 * handlers, while Start runs the opening fade by itself. Both fades are tweened under the cover's
 * game object, so the closing one can cancel an opening one.
 */
#include "battle/screen_transitions.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace md {

void ScreenTransitions::Awake() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->AddEventHandler("ShowFightBanner", [this] { ShowFightBanner(); });
    animator->AddEventHandler("CloseScreen", [this] { CloseScreen(); });
  }
}

// Every battle opens out of black.
void ScreenTransitions::Start() {
  if (!fade) return;
  fade->gameObject().SetActive(true);
  fade->alpha = 1;
  fade->blocksRaycasts = false;
  engine::CanvasGroup* cover = fade;
  engine()
      .tweens.Value(&fade->gameObject(), 1, 0, 0.45f, [cover](float a) { cover->alpha = a; })
      .OnComplete([cover] { cover->gameObject().SetActive(false); });
}

void ScreenTransitions::ShowFightBanner() {
  for (engine::GameObject* control : hideWhenFighting)
    if (control) control->SetActive(false);
  if (!fightBanner) return;
  fightBanner->SetActive(true);
  fightBanner->transform.SetLocalScale({2.2f, 2.2f, 1});
  auto& tweens = engine().tweens;
  tweens.Scale(fightBanner->transform, {1, 1, 1}, 0.35f).SetEase(engine::Ease::OutBack);
  engine::GameObject* banner = fightBanner;
  // An empty tween serves as a timer: 0.9 s of delay plus 0.3 s of running hides the banner after
  // about 1.2 s.
  tweens.Create(banner, banner, 0.3f, [](float) {}).SetDelay(0.9f).OnComplete([banner] {
    banner->SetActive(false);
  });
}

void ScreenTransitions::CloseScreen() {
  if (!fade) return;
  fade->gameObject().SetActive(true);
  fade->blocksRaycasts = true;  // nothing more is pressed while the scene leaves
  engine::CanvasGroup* cover = fade;
  const float from = fade->alpha;
  // An opening fade still running would keep lowering the alpha that this fade raises.
  engine().tweens.Kill(&fade->gameObject());
  engine().tweens.Value(&fade->gameObject(), from, 1, 0.8f, [cover](float a) { cover->alpha = a; });
}

}  // namespace md
