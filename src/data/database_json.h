#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"

namespace md {

// The tutorial's last step: done.
constexpr int kLastTutorialStep = 19;

// Limits a save must respect so that later lookups stay in range.
struct SaveShape {
  int boardSize = 12;    // entries of slotDatas
  int skinCount = 70;    // entries of skinDatas; currentSkin must be below it
  int skillTypes = 2;    // skillType must be below it
  int skillLevels = 10;  // levelSkill must be below it
};

struct DatabaseParse {
  // False when the text cannot be used at all: not JSON or not an object. `database` is then unset.
  bool ok = false;
  std::string error;
  Database database;
  // One line per value that was missing, dropped or replaced, for the log.
  std::vector<std::string> repairs;
  // A known key held a value of the wrong type (that value took its default): the file is damaged,
  // so the original is worth keeping aside.
  bool wrongType = false;
};

// Reads and writes the save file's compact JSON.
class DatabaseJson {
 public:
  // A real save is a few kilobytes; anything this large is not one.
  static constexpr std::size_t kMaxBytes = 1 << 20;

  static std::string ToCompactJson(const Database& database);
  // The same into `out`, whose room is reused (a save in the middle of a fight allocates nothing).
  static void ToCompactJson(const Database& database, std::string& out);
  static DatabaseParse Parse(std::string_view text, const Database& defaults, const SaveShape& shape);
};

}  // namespace md
