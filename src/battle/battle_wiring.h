#pragma once

#include <string>
#include <vector>

namespace md {

class GameManager;

// The links between the battle's parts that the game code follows, each named by its path from the
// controller ("gamePlayUIManager->gamePlay_MiddleUI->buttonFight"). Empty when all are there.
std::vector<std::string> MissingBattleLinks(const GameManager& game);

// Run once the battle scene is built: after it passes, the controller's accessors never return null.
// A missing link is a fault of the scene builder; it throws std::logic_error naming every one.
void CheckBattleWiring(const GameManager& game);

}  // namespace md
