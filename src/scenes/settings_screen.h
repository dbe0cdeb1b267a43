#pragma once

#include "platform/core/engine.h"

namespace md {
class LanguagePanel;
class SettingPanel;
}  // namespace md

namespace md::scenes {

// The battle's settings panel, built hidden.
SettingPanel* BuildSettingPanel(engine::Engine& engine, engine::GameObject* parent);
// The language panel that the settings' language button opens, built hidden.
LanguagePanel* BuildLanguagePanel(engine::Engine& engine, engine::GameObject* parent);

}  // namespace md::scenes
