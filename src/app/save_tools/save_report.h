#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/database.h"

namespace md {

enum class SaveHealth {
  Good,        // the game uses it as it is
  Repairable,  // the game repairs it as it starts (and keeps the original when values had wrong types)
  Broken,      // the game cannot use it: it keeps it aside and starts a new game
  Missing,     // no save: a new game starts
  Blocked,     // not a file (a folder, a FIFO ...): the game leaves it alone and cannot save
};

struct SaveCheck {
  SaveHealth health = SaveHealth::Missing;
  std::vector<std::string> findings;  // what is wrong, a line each, in plain words
  std::optional<Database> database;   // the save as the game would use it, when it can
};

// Reads `path` the way the game does at start-up, against the new player's save `defaults`.
SaveCheck CheckSave(const std::string& path, const Database& defaults);

// One line: what the check means for the player.
std::string HealthLine(const SaveCheck& check);

// A readable summary: level, coins, board, skins, tutorial step, settings.
std::string SaveSummary(const Database& save);

}  // namespace md
