#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "text/text_table.h"

namespace md {

// The loading screen: a random background and a bar that fills to 100; when full, start-up goes on.
class LoadingPanel : public engine::Component {
 public:
  engine::Slider* fillBar = nullptr;  // maximum 100
  engine::Text* loadingText = nullptr;
  engine::Image* background = nullptr;
  std::vector<std::string> backgroundList;  // at least one
  engine::GameObject* allowPanel = nullptr;

  void ShowLoading(uint8_t activityId, float timeToLoad, int sceneIndex);
  void DoAnyThing(uint8_t activityId, int sceneIndex);
  void Update() override;

  // The label for a bar value: rounded half to even, in the table's percent text.
  static std::string PercentText(float value, const TextTable& texts);
  static TextArg PercentArg(float value);

 private:
  int32_t sceneIndex = 0;
};

// Starts the battle.
class PlayGameButton : public engine::Component {
 public:
  engine::Button* btn = nullptr;

  void Awake() override;
  void OnHit();
};

}  // namespace md
