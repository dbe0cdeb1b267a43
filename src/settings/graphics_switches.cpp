/*
 * Reads the player's shake and low graphics switches from the hub's saved settings, with false
 * when no hub exists.
 */
#include "settings/graphics_switches.h"

#include "hub/database_controler.h"

namespace md {

bool ScreenShakeOn() {
  const DatabaseControler* hub = DatabaseControler::instance;
  return hub && hub->Database.SettingData.GetState_ScreenShake();
}

bool LowGraphicsOn() {
  const DatabaseControler* hub = DatabaseControler::instance;
  return hub && hub->Database.SettingData.GetState_LowGraphic();
}

}  // namespace md
