/*
 * Reads the board size and the starting save from a content folder, and logs and falls back to
 * usable values when either file fails. The slot count is read first, because it fixes the shape
 * the save is parsed against. The overloads that take an engine pass on its content folder and
 * log.
 */
#include "scenes/default_save.h"

#include <nlohmann/json.hpp>

#include "data/database_json.h"
#include "data/save_shape.h"
#include "platform/core/engine.h"

namespace md::scenes {

int BoardSlotCount(engine::Engine& engine) {
  return BoardSlotCount(engine.config().contentFolder, engine.log);
}

Database LoadDefaultSave(engine::Engine& engine) {
  return LoadDefaultSave(engine.config().contentFolder, engine.log);
}

int BoardSlotCount(const std::string& contentFolder, engine::Log& log) {
  const std::string path = engine::Storage::Join(contentFolder, "config/board.json");
  const auto read = engine::Storage::ReadAll(path);
  if (read.text) {
    // With exceptions off, malformed JSON gives a discarded value, which is not an object, so it
    // ends in the fallback like a missing file. A count of 0 or 13 does too, and yields 12.
    const auto json = nlohmann::json::parse(*read.text, nullptr, false);
    if (json.is_object() && json.contains("slotCount") && json["slotCount"].is_number_integer()) {
      const int count = json["slotCount"].get<int>();
      if (count > 0 && count <= kMaxBoardSlots) return count;
    }
  }
  log.Error("content " + path + " has no usable slotCount; using " + std::to_string(kMaxBoardSlots));
  return kMaxBoardSlots;
}

Database LoadDefaultSave(const std::string& contentFolder, engine::Log& log) {
  SaveShape shape;
  shape.boardSize = BoardSlotCount(contentFolder, log);
  shape.skinCount = kSkinCount;

  Database blank;
  // The fallback save also serves as the parser's base, so its slots are numbered 0 upwards first.
  blank.SkillSlotData.slotDatas.resize(static_cast<size_t>(shape.boardSize));
  for (size_t i = 0; i < blank.SkillSlotData.slotDatas.size(); ++i)
    blank.SkillSlotData.slotDatas[i].SlotId = static_cast<int32_t>(i);
  blank.SkinSlotData.skinDatas.resize(static_cast<size_t>(shape.skinCount));

  const std::string path = engine::Storage::Join(contentFolder, "save/default_save.json");
  const auto read = engine::Storage::ReadAll(path);
  if (!read.text) {
    log.Error("content: " + read.error);
    return blank;
  }
  DatabaseParse parsed = DatabaseJson::Parse(*read.text, blank, shape);
  if (!parsed.ok) {
    log.Error("content " + path + ": " + parsed.error);
    return blank;
  }
  // Repairs do not fail the load: they are logged and the repaired save is used.
  for (const auto& repair : parsed.repairs) log.Error("content " + path + ": " + repair);
  return parsed.database;
}

}  // namespace md::scenes
