#pragma once

#include "platform/core/engine.h"

namespace md {
class SettingPanel;
}

namespace md::scenes {

// The battle's settings panel, built hidden.
SettingPanel* BuildSettingPanel(engine::Engine& engine, engine::GameObject* parent);

}  // namespace md::scenes
