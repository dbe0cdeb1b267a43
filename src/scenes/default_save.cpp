/*
 * Reads the board's slot count and the starting save from a content folder, and falls back to
 * built-in values when either cannot be used. The engine overloads only supply the folder and the
 * log. The board is read first, because its count sizes both the blank save and the shape the save
 * file is parsed against. A failed read or parse returns the blank save.
 */
#include "scenes/default_save.h"

#include <optional>

#include "data/database_json.h"
#include "data/save_shape.h"
#include "platform/core/engine.h"
#include "platform/core/json_read.h"

namespace md::scenes {

int BoardSlotCount(engine::Engine& engine) {
  return BoardSlotCount(engine.config().contentFolder, engine.log);
}

Database LoadDefaultSave(engine::Engine& engine) {
  return LoadDefaultSave(engine.config().contentFolder, engine.log);
}

int BoardSlotCount(const std::string& contentFolder, engine::Log& log) {
  const std::string path = engine::Storage::Join(contentFolder, "config/board.json");
  const engine::json::Parsed parsed = engine::json::ReadFile(path, engine::json::kContentLimits);
  if (!parsed.ok()) {
    log.Error("content " + path + ": " + parsed.error);
  } else {
    engine::json::Problems problems(path);
    const std::optional<int> count = engine::json::Value(parsed.value, problems).Required<int>("slotCount");
    if (count && *count > 0 && *count <= kMaxBoardSlots) return *count;
    // A count that is a valid number but out of range, such as 13, also lands here, so the
    // fallback message below is logged whatever `problems` holds.
    for (const std::string& line : problems.lines()) log.Error("content " + line);
  }
  log.Error("content " + path + " has no usable slotCount; using " + std::to_string(kMaxBoardSlots));
  return kMaxBoardSlots;
}

Database LoadDefaultSave(const std::string& contentFolder, engine::Log& log) {
  SaveShape shape;
  shape.boardSize = BoardSlotCount(contentFolder, log);
  shape.skinCount = kSkinCount;

  Database blank;
  blank.SkillSlotData.slotDatas.resize(static_cast<size_t>(shape.boardSize));
  // Each slot's id is its index: a board of 12 gets ids 0 to 11.
  for (size_t i = 0; i < blank.SkillSlotData.slotDatas.size(); ++i)
    blank.SkillSlotData.slotDatas[i].SlotId = static_cast<int32_t>(i);
  blank.SkinSlotData.skinDatas.resize(static_cast<size_t>(shape.skinCount));

  const std::string path = engine::Storage::Join(contentFolder, "save/default_save.json");
  const engine::Storage::BoundedRead read = engine::Storage::ReadRegularFile(path, DatabaseJson::kMaxBytes);
  if (!read.text) {
    log.Error("content: " + read.error);
    return blank;
  }
  DatabaseParse parsed = DatabaseJson::Parse(*read.text, blank, shape);
  if (!parsed.ok) {
    log.Error("content " + path + ": " + parsed.error);
    return blank;
  }
  // Repairs do not reject the save: they are logged and the parsed data is still used.
  for (const auto& repair : parsed.repairs) log.Error("content " + path + ": " + repair);
  return parsed.database;
}

}  // namespace md::scenes
