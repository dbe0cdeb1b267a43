#pragma once

#include <cstdint>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "hub/hub_services.h"
#include "platform/ui/button.h"

namespace md {

// Short ways to the hub's sounds and the battle's screens, for the handlers that use them often.

inline void PlaySfx(uint8_t index, float volume) {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlaySFX(index, volume);
}

// Null only outside the battle scene; inside it the wiring is checked once.
inline GamePlay_PanelContainer* BattlePanels() {
  return GameManager::instance ? &GameManager::instance->Panels() : nullptr;
}

inline TutorialManager* BattleTutorial() {
  return GameManager::instance ? &GameManager::instance->Tutorial() : nullptr;
}

// Brings a control in front of the tutorial's dimming background, or sends it back.
inline void SetInFront(engine::GameObject& object, bool front) {
  auto* order = object.GetComponent<engine::DrawOrderOverride>();
  if (!order && front) order = object.AddComponent<engine::DrawOrderOverride>();
  if (order) order->overrideSorting = front;
}

}  // namespace md
