#pragma once

namespace engine {
class Engine;
}

namespace md::scenes {

constexpr int kLobbyScene = 0;
constexpr int kBattleScene = 1;

// Registers the builders of the lobby (0) and the battle (1).
void RegisterScenes(engine::Engine& engine);

void BuildLobbyScene(engine::Engine& engine);
void BuildBattleScene(engine::Engine& engine);

}  // namespace md::scenes
