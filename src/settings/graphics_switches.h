#pragma once

namespace md {

// The player's graphics switches as the game reads them while it draws and fights. Without the hub
// (tests of a lone piece, benchmarks of the engine) the game looks as it does by default: no shake,
// full graphics.
bool ScreenShakeOn();
bool LowGraphicsOn();

}  // namespace md
