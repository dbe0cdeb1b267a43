#include "hub/save_writer.h"

#include <utility>

#include "data/database_json.h"

namespace md {

SaveWriter::SaveWriter(bool threaded) : threaded_(threaded) {}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::Post(const std::string& path, const Database& records) {
  if (!threaded_) {
    taken_ = records;
    takenPath_ = path;
    if (std::optional<Outcome> outcome = WriteTaken()) {
      outcomes_.push_back(std::move(*outcome));
      hasOutcomes_.store(true, std::memory_order_relaxed);
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    pending_ = records;  // into the room of the last copy
    pendingPath_ = path;
    hasPending_ = true;
    handedOver_ = ++posted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void SaveWriter::Flush() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [this] { return done_ == posted_; });
}

bool SaveWriter::Settled() {
  // Only the main thread hands over, so handedOver_ is posted_ here; done_ is released after the
  // outcome of the write it counts went in.
  return done_.load(std::memory_order_acquire) == handedOver_;
}

void SaveWriter::TakeOutcomes(std::vector<Outcome>& out) {
  if (!hasOutcomes_.load(std::memory_order_acquire)) return;
  std::lock_guard lock(mutex_);
  hasOutcomes_.store(false, std::memory_order_relaxed);
  for (Outcome& outcome : outcomes_) out.push_back(std::move(outcome));
  outcomes_.clear();
}

void SaveWriter::SetWriter(Writer writer) {
  Flush();
  std::lock_guard lock(mutex_);
  writer_ = std::move(writer);
}

void SaveWriter::Forget() {
  Flush();
  std::lock_guard lock(mutex_);
  lastText_.reset();
}

void SaveWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || hasPending_; });
    if (!hasPending_) return;
    std::swap(taken_, pending_);
    std::swap(takenPath_, pendingPath_);
    hasPending_ = false;
    const uint64_t handedOver = posted_;
    lock.unlock();
    std::optional<Outcome> outcome = WriteTaken();
    lock.lock();
    if (outcome) {
      outcomes_.push_back(std::move(*outcome));
      hasOutcomes_.store(true, std::memory_order_release);
    }
    done_.store(handedOver, std::memory_order_release);
    settled_.notify_all();
  }
}

std::optional<SaveWriter::Outcome> SaveWriter::WriteTaken() {
  DatabaseJson::ToCompactJson(taken_, text_);
  const std::string& path = takenPath_;
  // Battle start saves once per skin with nothing changed; the same bytes need not go to disk again
  // unless something else touched the file meanwhile.
  if (lastText_ && *lastText_ == text_ && lastStamp_ && engine::Storage::StampOf(path) == lastStamp_)
    return std::nullopt;
  Outcome outcome;
  outcome.written = writer_ ? writer_(path, text_, &outcome.error)
                            : engine::Storage::WriteAtomic(path, text_, &outcome.error);
  if (!outcome.written) {
    lastText_.reset();
    if (outcome.error.empty()) outcome.error = "cannot write " + path;
    return outcome;
  }
  lastText_ = text_;
  lastStamp_ = engine::Storage::StampOf(path);
  return outcome;
}

}  // namespace md
