#pragma once

#include "text/language.h"

namespace engine {
class Engine;
}

namespace md::scenes {

constexpr int kLobbyScene = 0;
constexpr int kBattleScene = 1;

// Registers the builders of the lobby (0) and the battle (1); the run speaks `language`'s choice.
void RegisterScenes(engine::Engine& engine, const LanguageLaunch& language = {});

void BuildLobbyScene(engine::Engine& engine, const LanguageLaunch& language);
void BuildBattleScene(engine::Engine& engine);

}  // namespace md::scenes
