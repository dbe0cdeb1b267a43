#pragma once

#include "scenes/scene_index.h"
#include "text/language.h"

namespace engine {
class Engine;
}

namespace md::scenes {

// Registers the builders of the lobby and the battle under their indexes; the run speaks `language`'s choice.
void RegisterScenes(engine::Engine& engine, const LanguageLaunch& language = {});

void BuildLobbyScene(engine::Engine& engine, const LanguageLaunch& language);
void BuildBattleScene(engine::Engine& engine);

}  // namespace md::scenes
