/*
 * Ties each scene index to its builder; the lobby's holds its own copy of `language` for later
 * loads.
 */
#include "scenes/scenes.h"

#include "platform/core/engine.h"

namespace md::scenes {

void RegisterScenes(engine::Engine& engine, const LanguageLaunch& language) {
  engine.scenes.Register(kLobbyScene, [language](engine::Engine& e) { BuildLobbyScene(e, language); });
  engine.scenes.Register(kBattleScene, BuildBattleScene);
}

}  // namespace md::scenes
