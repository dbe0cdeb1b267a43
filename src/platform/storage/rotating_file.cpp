/*
 * Appends records to a file and shifts it to numbered old names once it is full. Callers ask
 * MakeRoom before each Write, since Write itself never checks the limit. Both rely on size_, which
 * Open takes from the file's end and Write increases.
 */
#include "platform/storage/rotating_file.h"

#include <cerrno>
#include <cstring>

#include "platform/storage/storage.h"

namespace engine {
namespace {

std::string Reason(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool RotatingFile::Open(const std::string& path, Start start, Limits limits, std::string* error) {
  Close();
  path_ = path;
  limits_ = limits;
  if (start == Start::Fresh && Storage::Exists(path_) && !MoveOldFiles(error)) return false;
  file_ = std::fopen(path_.c_str(), start == Start::Fresh ? "wb" : "ab");
  if (!file_) {
    if (error) *error = Reason("cannot open", path_);
    return false;
  }
  // Once per opening: what an earlier run left counts towards the limit.
  const long end = std::fseek(file_, 0, SEEK_END) == 0 ? std::ftell(file_) : 0;
  size_ = end > 0 ? static_cast<size_t>(end) : 0;
  return true;
}

void RotatingFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
}

bool RotatingFile::MoveOldFiles(std::string* error) const {
  // Each rename replaces the next older file, so the oldest goes with the first one.
  for (int n = limits_.keptOldFiles; n >= 1; --n) {
    // With two kept files, path.1 moves to path.2, then path to path.1; the other way round, path
    // would overwrite path.1 first.
    const std::string from = n == 1 ? path_ : OldFile(n - 1);
    if (std::rename(from.c_str(), OldFile(n).c_str()) != 0 && errno != ENOENT) {
      if (error) *error = Reason("cannot rename", from);
      return false;
    }
  }
  if (limits_.keptOldFiles <= 0 && std::remove(path_.c_str()) != 0 && errno != ENOENT) {
    if (error) *error = Reason("cannot delete", path_);
    return false;
  }
  return true;
}

bool RotatingFile::MakeRoom(size_t bytes, std::string* error) {
  // An empty file never rotates, so an oversized record still gets written. With a limit of 100,
  // 90 + 10 fits and 90 + 11 rotates.
  if (!file_ || size_ == 0 || size_ + bytes <= limits_.maxBytes) return true;
  // Renamed while still open, so file_ can go on taking records when the move fails.
  if (!MoveOldFiles(error)) {
    size_ = 0;  // tried again after another limit's worth, not on every record
    return false;
  }
  std::fclose(file_);
  size_ = 0;
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    if (error) *error = Reason("cannot open", path_);
    return false;
  }
  return true;
}

bool RotatingFile::Write(std::initializer_list<std::string_view> pieces) {
  if (!file_) return false;
  bool written = true;
  for (const std::string_view piece : pieces) {
    const size_t n = std::fwrite(piece.data(), 1, piece.size(), file_);
    size_ += n;
    written = written && n == piece.size();
  }
  // The flush stands first so that it runs even after a short piece.
  return std::fflush(file_) == 0 && written;
}

}  // namespace engine
