#pragma once

#include "platform/core/engine.h"

namespace md {
class GameManager;
class GamePlay_UIManager;
class SkinManager;
}  // namespace md

namespace md::scenes {

// Pieces of the battle scene, built by the battle builder in this order.
GamePlay_UIManager* BuildBattleHud(engine::Engine& engine, engine::GameObject* canvas);
SkinManager* BuildSkinScreen(engine::Engine& engine, engine::GameObject* parent);
// The merge board, its purchase buttons, the bin and the removal dialog, into the HUD.
void BuildBoard(engine::Engine& engine, GameManager& game);
// The board item that slots hold and drags copy.
engine::ObjectTemplate BoardItemTemplate();

}  // namespace md::scenes
