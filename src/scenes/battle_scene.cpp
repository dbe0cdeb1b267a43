#include "platform/core/engine.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace md::scenes {

// The battle stage. Its controller, fighters, board and screens arrive with the battle work;
// for now it is an empty stage that the play button can load.
void BuildBattleScene(engine::Engine& engine) {
  engine::GameObject* canvas = MakeCameraAndCanvas(engine, "battleCanvas");
  MakeImage(engine, canvas, "battleStage", {0, 0}, {1080, 1920}, {0.16f, 0.18f, 0.28f, 1});
}

}  // namespace md::scenes
