#include "hub/json_converter.h"

#include "data/database_json.h"
#include "data/save_shape.h"
#include "hub/database_controler.h"
#include "hub/save_files.h"
#include "platform/core/engine.h"
#include "text/game_texts.h"

namespace md {

std::string JsonConverter::SavePath() const {
  return SavePathIn(engine().storage.dataFolder());
}

void JsonConverter::SAVE_DATA() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (!hub) return;
  if (batchDepth_ > 0) {
    batchPending_ = true;
    return;
  }
  if (!saving()) return;
  if (path_.empty()) path_ = SavePath();
  writer_.Post(path_, hub->Database);
  if (!deadline_) deadline_ = engine().clock.unscaledTime + kOnDiskWithin;
}

void JsonConverter::Update() {
  if (unpaced_) {
    TakeOutcomes();
    if (deadline_ && writer_.Settled()) deadline_.reset();
    return;
  }
  // Within a millionth of a second, as everything timed by the clock.
  if (deadline_ && engine().clock.unscaledTime >= *deadline_ - 1e-6) Flush();
}

void JsonConverter::Flush() {
  writer_.Flush();
  deadline_.reset();
  TakeOutcomes();
}

void JsonConverter::TakeOutcomes() {
  writer_.TakeOutcomes(outcomes_);
  for (const SaveWriter::Outcome& outcome : outcomes_) {
    lastWriteFailed_ = !outcome.written;
    if (outcome.written) {
      engine().log.Info(path_);
      continue;
    }
    // A failed write leaves the in-memory save as it is; the next saving change tries again.
    engine().log.Error("cannot write the save " + path_ + ": " + outcome.error);
    if (DatabaseControler* hub = DatabaseControler::instance) hub->OnSaveFailed(outcome.error);
  }
  outcomes_.clear();
}

void JsonConverter::CloseBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchPending_) return;
  batchPending_ = false;
  SAVE_DATA();
}

void JsonConverter::StopSaving(std::string reason) {
  stoppedBecause_ = std::move(reason);
  engine().log.Error("the save cannot be written (" + stoppedBecause_ +
                     "); this run's progress is not saved");
}

void JsonConverter::OnApplicationPause(bool paused) {
  if (!paused) return;
  if (installed_) SAVE_DATA();
  Flush();
}

void JsonConverter::OnApplicationQuit() {
  if (installed_) SAVE_DATA();
  Flush();
}

void JsonConverter::OnDestroy() {
  // Whatever was handed over still reaches the disk; nobody is left to hear how.
  writer_.Flush();
}

engine::Routine JsonConverter::READ_DATA() {
  DatabaseControler* hub = DatabaseControler::instance;
  const std::string path = SavePath();
  engine().log.Info(path);
  // Left by a write that a crash cut short; the save itself is whole.
  if (std::string error; !engine::Storage::RemoveWriteLeftover(path, &error)) engine().log.Error(error);
  using Refusal = engine::Storage::Refusal;
  const engine::Storage::BoundedRead read = engine::Storage::ReadRegularFile(path, kMaxFileBytes);
  if (read.refusal == Refusal::Missing) {
    // A new player: the save speaks the system's language (written with the first change).
    if (hub->texts) hub->texts->AdoptSystemLanguage(hub->Database.SettingData);
    installed_ = true;
    hub->InitDataGame();
    co_return;
  }
  if (read.refusal == Refusal::NotRegular) {
    // Not ours to move: whatever stands there is left alone.
    engine().log.Error("cannot use the save " + path + ": " + read.error + "; started from the default save");
  } else if (!read.text) {
    KeepBrokenFile(path, read.error);
  } else {
    DatabaseParse parsed = DatabaseJson::Parse(*read.text, hub->Database, SaveShapeOf(hub->Database));
    if (!parsed.ok) {
      KeepBrokenFile(path, parsed.error);
    } else {
      for (const std::string& repair : parsed.repairs) engine().log.Error("save " + path + ": " + repair);
      if (parsed.wrongType) {
        std::string error;
        const std::string kept = md::KeepAside(path, &error);
        engine().log.Error("the save " + path + " held values of the wrong type; " +
                           (kept.empty() ? "could not keep it aside (" + error + ")" : "kept it as " + kept) +
                           " and repaired it");
        rewriteAfterRepair_ = true;
      }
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
  installed_ = true;
  // The damaged original went aside; the repaired save takes its place at once.
  if (rewriteAfterRepair_) SAVE_DATA();
  rewriteAfterRepair_ = false;
  co_await engine::WaitForEndOfFrame{};
  hub->InitDataGame();
}

void JsonConverter::OnDeleteJsonDatabase() {
  const std::string path = SavePath();
  // No write under way may bring the file back after it went.
  Flush();
  if (!engine::Storage::Exists(path)) return;
  std::string error;
  if (!engine::Storage::Delete(path, &error)) engine().log.Error(error);
  writer_.Forget();
}

void JsonConverter::KeepBrokenFile(const std::string& path, const std::string& reason) {
  std::string error;
  const std::string kept = md::KeepAside(path, &error);
  if (!kept.empty()) {
    engine().log.Error("cannot use the save " + path + ": " + reason + "; kept it as " + kept +
                       " and started from the default save");
    return;
  }
  engine().log.Error("cannot use the save " + path + ": " + reason + "; could not keep it aside (" + error +
                     "); started from the default save");
}

}  // namespace md
