#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/database_json.h"
#include "hub/save_files.h"
#include "hub/save_writer.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/storage/storage.h"

namespace md {

// Keeps the save in "database.txt" in the private data folder: read once at start-up,
// written whole after every saving change, by a writer of its own (SaveWriter) so that no frame waits
// for the disk. What the player sees is on disk kOnDiskWithin seconds of the clock's unscaled time
// after it changed: the frame that reaches that time waits for the writer, if it must, and only then
// hears how the writes went. So the game hears of a failed write at the same frame however fast the
// disk is.
class JsonConverter : public engine::Component {
 public:
  static constexpr const char* kFileName = kSaveFileName;
  static constexpr std::size_t kMaxFileBytes = DatabaseJson::kMaxBytes;
  static constexpr double kOnDiskWithin = 0.2;

  void SAVE_DATA();
  engine::Routine READ_DATA();
  engine::Routine CheckDatabase();
  void OnDeleteJsonDatabase();

  // The OS may end a paused app without another word, so what the player sees is on disk by then.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void Update() override;
  void OnDestroy() override;

  // Waits for the writer and tells what came of its writes (tests; pauses and quitting do it too).
  void Flush();
  // Waits for the writer only: the game still hears of the writes when it would have (a script's
  // look at the file changes nothing of the run).
  void WaitForWriter() { writer_.Flush(); }
  // A run that steps faster than real time (headless, flat out) would be paced by the disk if every
  // change waited for its write that soon: it hears of the writes as they finish. The file is still
  // whole at every pause and at quit.
  void SetUnpaced(bool unpaced) { unpaced_ = unpaced; }
  // The last write that was tried failed (known after Flush).
  bool lastWriteFailed() const { return lastWriteFailed_; }

  std::string SavePath() const;

  // Saving changes made while a batch is open reach the file once, when the outermost one closes
  // (see SaveBatch): one player action is one write, so nothing of it is on disk before all of it is.
  void OpenBatch() { ++batchDepth_; }
  void CloseBatch();

  // The folder cannot take the save: nothing is written this run (the player has been told why).
  void StopSaving(std::string reason);
  bool saving() const { return stoppedBecause_.empty(); }

  // How the text reaches the file; tests put their own here to see or fail each write. It runs on
  // the writer's thread.
  using Writer = SaveWriter::Writer;
  void SetWriter(Writer writer) { writer_.SetWriter(std::move(writer)); }

 private:
  // Moves an unusable save aside under a new name, so that nothing overwrites it; empty on failure.
  void KeepBrokenFile(const std::string& path, const std::string& reason);
  // Tells the log and the player what came of the writes finished so far.
  void TakeOutcomes();

  std::optional<md::Database> newDatabase;
  bool rewriteAfterRepair_ = false;
  // Until the save has been read, the hub holds only the default save: never write that then.
  bool installed_ = false;
  std::string path_;
  int batchDepth_ = 0;
  bool batchPending_ = false;
  std::string stoppedBecause_;
#ifdef __EMSCRIPTEN__
  // A browser's files live in memory (see backend/web/pre.js): a write costs no disk time there.
  SaveWriter writer_{false};
#else
  SaveWriter writer_{true};
#endif
  // When the oldest change not yet known to be on disk must be, in unscaled time.
  std::optional<double> deadline_;
  bool unpaced_ = false;
  bool lastWriteFailed_ = false;
  std::vector<SaveWriter::Outcome> outcomes_;
};

}  // namespace md
