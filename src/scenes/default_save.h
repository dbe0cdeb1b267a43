#pragma once

#include "data/database.h"

#include <string>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace md::scenes {

// The board's layout holds four columns of three rows.
constexpr int kMaxBoardSlots = 12;

// The number of board slots, from content/config/board.json (1 to kMaxBoardSlots; logged and the
// most when it is unusable).
int BoardSlotCount(engine::Engine& engine);

// The save a new player starts with, from content/save/default_save.json, sized to the board of
// content/config/board.json. Content faults are logged; a new-record save of the right size serves then.
Database LoadDefaultSave(engine::Engine& engine);

// The same from a content folder, for tools that run without the game.
int BoardSlotCount(const std::string& contentFolder, engine::Log& log);
Database LoadDefaultSave(const std::string& contentFolder, engine::Log& log);

}  // namespace md::scenes
