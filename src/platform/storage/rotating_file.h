#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A file written record by record that stays within a size: when the next record would take it
// past the limit, it becomes `path.1` (`path.1` becomes `path.2` ..., the oldest is dropped) and a
// new file starts. The size is counted as written, so a record costs no look at the disk.
class RotatingFile {
 public:
  struct Limits {
    size_t maxBytes = 4 * 1024 * 1024;
    int keptOldFiles = 2;
  };

  RotatingFile() = default;
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;
  ~RotatingFile() { Close(); }

  enum class Start { Append, Fresh };
  // Opens `path`: Append continues an existing file, Fresh first moves it aside as the newest old
  // file. False with the reason on failure.
  bool Open(const std::string& path, Start start, Limits limits, std::string* error);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

  // Rotates when `bytes` more would not fit (a record larger than the limit gets a file of its
  // own). False with the reason when the old files could not be moved: the current file then goes
  // on growing until the next limit's worth has been written.
  bool MakeRoom(size_t bytes, std::string* error);
  // Writes the pieces as one record and flushes it; false when that failed.
  bool Write(std::initializer_list<std::string_view> pieces);

 private:
  bool MoveOldFiles(std::string* error) const;
  std::string OldFile(int n) const { return path_ + "." + std::to_string(n); }

  std::string path_;
  std::FILE* file_ = nullptr;
  Limits limits_;
  size_t size_ = 0;
};

}  // namespace engine
