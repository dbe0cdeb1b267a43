#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

// The looks of the battle screens' transitions; the screens' animation controller calls these by
// event name: the opening fade, the "FIGHT" banner, and the closing fade before a reload.
class ScreenTransitions : public engine::Component {
 public:
  engine::CanvasGroup* fade = nullptr;                // a full-screen black cover
  engine::GameObject* fightBanner = nullptr;          // shown during the fight-start transition
  std::vector<engine::GameObject*> hideWhenFighting;  // controls that belong to the time between fights

  void Awake() override;
  void Start() override;
  void ShowFightBanner();
  void CloseScreen();
};

}  // namespace md
