#pragma once

#include <cstdint>

#include "app/hub_services.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "platform/ui/button.h"

namespace md {

// Short ways to the hub's sounds and the battle's screens, for the handlers that use them often.

inline void PlaySfx(uint8_t index, float volume) {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlaySFX(index, volume);
}

inline GamePlay_PanelContainer* BattlePanels() {
  GameManager* game = GameManager::instance;
  return game && game->gamePlayUIManager ? game->gamePlayUIManager->gamePlay_PanelContainer : nullptr;
}

inline TutorialManager* BattleTutorial() {
  GamePlay_PanelContainer* panels = BattlePanels();
  return panels ? panels->tutorialManager : nullptr;
}

// Brings a control in front of the tutorial's dimming background, or sends it back.
inline void SetInFront(engine::GameObject& object, bool front) {
  auto* order = object.GetComponent<engine::DrawOrderOverride>();
  if (!order && front) order = object.AddComponent<engine::DrawOrderOverride>();
  if (order) order->overrideSorting = front;
}

}  // namespace md
