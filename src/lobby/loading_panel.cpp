/*
 * Runs the lobby's loading screen and its play button. Showing the screen starts a timed fill of
 * the bar, whose completion hands control to the hub to fetch its data, while each frame's update
 * copies the bar's current value into the label. The button works apart from this and loads the
 * battle scene when hit.
 */
#include "lobby/loading_panel.h"

#include <cmath>

#include "audio/sound_index.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "scenes/scene_index.h"
#include "text/game_texts.h"
#include "text/localized_text.h"

namespace md {

void LoadingPanel::ShowLoading(uint8_t activityId, float timeToLoad, int sceneIndexValue) {
  gameObject().SetActive(true);
  if (sceneIndexValue != 0) sceneIndex = sceneIndexValue;
  if (background && !backgroundList.empty()) {
    const int pick = engine().random.Range(0, static_cast<int>(backgroundList.size()));
    background->sprite = backgroundList[static_cast<size_t>(pick)];
  }
  // The completion callback hangs on the bar's tween, so without a bar DoAnyThing is not called
  // from here.
  if (!fillBar) return;
  fillBar->TweenValue(100, timeToLoad)
      .SetEase(engine::Ease::OutFlash)
      .OnComplete([this, activityId, sceneIndexValue] { DoAnyThing(activityId, sceneIndexValue); });
}

void LoadingPanel::DoAnyThing(uint8_t activityId, int sceneIndexValue) {
  (void)sceneIndexValue;
  // Only activity 0 carries start-up on; another id just leaves the bar full.
  if (activityId == 0 && DatabaseControler::instance) DatabaseControler::Hub().FetchData();
}

void LoadingPanel::Update() {
  if (fillBar && loadingText) SetText(*loadingText, TextId::LoadingPercent, {PercentArg(fillBar->value())});
}

TextArg LoadingPanel::PercentArg(float value) {
  // nearbyint has already made the value whole, so lround only converts the type: 0.5 gives 0,
  // where lround alone would give 1.
  return TextArg::Number("percent", std::lround(std::nearbyint(value)));
}

std::string LoadingPanel::PercentText(float value, const TextTable& texts) {
  // nearbyint rounds half to even under the default rounding mode: 2.5 -> 2, 3.5 -> 4.
  const TextArg percent = PercentArg(value);
  return texts.Format(TextId::LoadingPercent, {&percent, 1});
}

void PlayGameButton::Awake() {
  btn = gameObject().GetComponent<engine::Button>();
  if (btn) btn->AddListener([this] { OnHit(); });
}

void PlayGameButton::OnHit() {
  // Without a hub or its audio manager only the sound is skipped; the battle still loads.
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlaySFX(sound::kReward, 1);
  engine().scenes.LoadScene(scenes::kBattleScene);
}

}  // namespace md
