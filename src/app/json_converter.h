#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/save_files.h"
#include "data/database.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/storage/storage.h"

namespace md {

// Keeps the save in "database.txt" in the private data folder: read once at start-up,
// written whole after every saving change.
class JsonConverter : public engine::Component {
 public:
  static constexpr const char* kFileName = kSaveFileName;
  // A real save is a few kilobytes; anything this large is not one.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  void SAVE_DATA();
  engine::Routine READ_DATA();
  engine::Routine CheckDatabase();
  void OnDeleteJsonDatabase();

  // The OS may end a paused app without another word, so what the player sees is on disk by then.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  std::string SavePath() const;

  // Saving changes made while a batch is open reach the file once, when the outermost one closes
  // (see SaveBatch): one player action is one write, so nothing of it is on disk before all of it is.
  void OpenBatch() { ++batchDepth_; }
  void CloseBatch();

  // The folder cannot take the save: nothing is written this run (the player has been told why).
  void StopSaving(std::string reason);
  bool saving() const { return stoppedBecause_.empty(); }

  // How the text reaches the file; tests put their own here to see or fail each write.
  using Writer = std::function<bool(const std::string& path, std::string_view text, std::string* error)>;
  void SetWriter(Writer writer) { writer_ = std::move(writer); }

 private:
  // Moves an unusable save aside under a new name, so that nothing overwrites it; empty on failure.
  void KeepBrokenFile(const std::string& path, const std::string& reason);
  // Writes unless the file on disk already holds exactly this text.
  void Write(const std::string& text);

  std::optional<md::Database> newDatabase;
  bool rewriteAfterRepair_ = false;
  // Until the save has been read, the hub holds only the default save: never write that then.
  bool installed_ = false;
  // The last text written and the file it became.
  std::optional<std::string> lastText_;
  std::string text_;  // the save being written, its room kept
  std::string path_;
  std::optional<engine::Storage::Stamp> lastStamp_;
  int batchDepth_ = 0;
  bool batchPending_ = false;
  std::string stoppedBecause_;
  Writer writer_;
};

}  // namespace md
