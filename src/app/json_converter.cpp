/*
 * Moves the save between the hub's Database and its file. SAVE_DATA writes the hub's data as JSON.
 * READ_DATA parses the file into newDatabase, and CheckDatabase then copies that into the hub, so
 * a file that fails to parse never touches the data in force. Whether the file is missing,
 * unusable or good, start-up goes on through the hub's InitDataGame.
 */
#include "app/json_converter.h"

#include "app/database_controler.h"
#include "data/database_json.h"
#include "data/save_shape.h"
#include "platform/core/engine.h"

namespace md {

std::string JsonConverter::SavePath() const {
  return engine::Storage::Join(engine().storage.dataFolder(), kFileName);
}

void JsonConverter::SAVE_DATA() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (!hub) return;
  const std::string text = DatabaseJson::ToCompactJson(hub->Database);
  const std::string path = SavePath();
  std::string error;
  // A failed write leaves the in-memory save as it is; the next saving change tries again.
  if (!engine::Storage::WriteAtomic(path, text, &error)) {
    engine().log.Error("cannot write the save " + path + ": " + error);
    return;
  }
  engine().log.Info(path);
}

engine::Routine JsonConverter::READ_DATA() {
  DatabaseControler* hub = DatabaseControler::instance;
  const std::string path = SavePath();
  engine().log.Info(path);
  if (!engine::Storage::Exists(path)) {
    // With no file there is nothing to install, so this path skips CheckDatabase and its wait;
    // InitDataGame still runs just once.
    hub->InitDataGame();
    co_return;
  }
  const engine::Storage::ReadResult read = engine::Storage::ReadAll(path);
  if (!read.text) {
    KeepBrokenFile(path, read.error);
  } else {
    DatabaseParse parsed = DatabaseJson::Parse(*read.text, hub->Database, SaveShapeOf(hub->Database));
    if (!parsed.ok) {
      KeepBrokenFile(path, parsed.error);
    } else {
      // Repairs do not make the save unusable: each is logged and the repaired data is used.
      for (const std::string& repair : parsed.repairs) engine().log.Error("save " + path + ": " + repair);
      newDatabase = std::move(parsed.database);
      engine().log.Info("Read database success");
    }
  }
  co_await CheckDatabase();
}

engine::Routine JsonConverter::CheckDatabase() {
  engine().log.Info("CheckDatabase");
  DatabaseControler* hub = DatabaseControler::instance;
  // After a file that could not be used the default save stays in force.
  if (newDatabase) hub->Database = *newDatabase;
  // The hub already holds the loaded data when this wait begins; InitDataGame follows only at the
  // end of the frame.
  co_await engine::WaitForEndOfFrame{};
  hub->InitDataGame();
}

void JsonConverter::OnDeleteJsonDatabase() {
  const std::string path = SavePath();
  if (!engine::Storage::Exists(path)) return;
  std::string error;
  if (!engine::Storage::Delete(path, &error)) engine().log.Error(error);
}

void JsonConverter::KeepBrokenFile(const std::string& path, const std::string& reason) {
  std::string kept;
  // Takes the first free name from .broken-1 to .broken-999, so earlier broken saves stay. If all
  // are taken, kept remains empty and the rename is not tried.
  for (int n = 1; n < 1000 && kept.empty(); ++n) {
    const std::string candidate = path + ".broken-" + std::to_string(n);
    if (!engine::Storage::Exists(candidate)) kept = candidate;
  }
  std::string error;
  if (!kept.empty() && engine::Storage::Rename(path, kept, &error)) {
    engine().log.Error("cannot use the save " + path + ": " + reason + "; kept it as " + kept +
                       " and started from the default save");
    return;
  }
  engine().log.Error("cannot use the save " + path + ": " + reason + "; could not keep it aside (" + error +
                     "); started from the default save");
}

}  // namespace md
