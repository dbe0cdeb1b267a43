#pragma once

#include "platform/core/engine.h"

namespace md {
class NofityPanel;
class ResultPanel;
class UnlockSkinPanel;
}  // namespace md

namespace md::scenes {

// The screens after a fight and the notice dialog, built hidden into the battle's panel container.
ResultPanel* BuildResultPanel(engine::Engine& engine, engine::GameObject* parent);
UnlockSkinPanel* BuildUnlockSkinPanel(engine::Engine& engine, engine::GameObject* parent);
NofityPanel* BuildNotifyPanel(engine::Engine& engine, engine::GameObject* parent);

}  // namespace md::scenes
