#pragma once

#include "data/database.h"

namespace engine {
class Engine;
}

namespace md::scenes {

// The save a new player starts with, from content/save/default_save.json, sized to the board of
// content/config/board.json. Content faults are logged; a new-record save of the right size serves then.
Database LoadDefaultSave(engine::Engine& engine);

}  // namespace md::scenes
