#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/database.h"
#include "platform/storage/storage.h"

namespace md {

// Writes the save off the main thread, so that no frame waits for the disk. The main thread hands
// over a copy of the records (cheap: the same few vectors each time); the writer turns them into
// text and writes the file whole. Records handed over while a write is under way replace each other:
// only the newest reach the disk. Nothing is written that the file already holds. What came of the
// writes waits until the main thread takes it, so the game hears of it when it chooses to.
class SaveWriter {
 public:
  // How the text reaches the file; runs on the writer's thread.
  using Writer = std::function<bool(const std::string& path, std::string_view text, std::string* error)>;
  struct Outcome {
    bool written = false;  // else it failed, for `error`
    std::string error;
  };

  // `threaded` false: each hand-over is written at once, on the caller's thread.
  explicit SaveWriter(bool threaded);
  ~SaveWriter();  // waits for what was handed over
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void Post(const std::string& path, const Database& records);
  // Returns once everything handed over is on disk or has failed.
  void Flush();
  // Whether everything handed over has been dealt with, without waiting.
  bool Settled();
  // The writes done since the last call, oldest first (appended to `out`).
  void TakeOutcomes(std::vector<Outcome>& out);
  // Replaces the writer once the writes before it are done.
  void SetWriter(Writer writer);
  // Someone removed the file: the next records go to disk even when unchanged.
  void Forget();

 private:
  void Run();
  // Writes `taken_` to `takenPath_` unless the file holds it already; nothing when it does.
  std::optional<Outcome> WriteTaken();

  const bool threaded_;
  std::mutex mutex_;
  std::condition_variable wake_, settled_;
  Database pending_;
  std::string pendingPath_;
  bool hasPending_ = false;
  bool stop_ = false;
  uint64_t posted_ = 0;
  // Read without the lock, so that a frame that asks finds out without waiting on the writer.
  std::atomic<uint64_t> done_ = 0;
  std::atomic<bool> hasOutcomes_ = false;
  uint64_t handedOver_ = 0;  // posted_ as the main thread last set it: only it reads this
  std::vector<Outcome> outcomes_;
  Writer writer_;
  std::thread thread_;  // started with the first hand-over

  // Only the writing side touches these.
  Database taken_;
  std::string takenPath_;
  std::string text_;  // the text being written, its room kept
  std::optional<std::string> lastText_;
  std::optional<engine::Storage::Stamp> lastStamp_;
};

}  // namespace md
