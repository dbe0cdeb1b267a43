/*
 * Ties the lobby and battle scene numbers to the functions that build them.
 */
#include "scenes/scenes.h"

#include "platform/core/engine.h"

namespace md::scenes {

void RegisterScenes(engine::Engine& engine) {
  engine.scenes.Register(kLobbyScene, BuildLobbyScene);
  engine.scenes.Register(kBattleScene, BuildBattleScene);
}

}  // namespace md::scenes
