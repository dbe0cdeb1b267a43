#pragma once

#include "platform/core/engine.h"

namespace md {
class GamePlay_UIManager;
class SkinManager;
}  // namespace md

namespace md::scenes {

// Pieces of the battle scene, built by the battle builder in this order.
GamePlay_UIManager* BuildBattleHud(engine::Engine& engine, engine::GameObject* canvas);
SkinManager* BuildSkinScreen(engine::Engine& engine, engine::GameObject* parent);

}  // namespace md::scenes
