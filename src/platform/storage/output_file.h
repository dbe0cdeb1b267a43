#pragma once

#include <string>
#include <string_view>

namespace engine {

// A file written in pieces (a recording, a table, a picture) that keeps its first failure, so a full
// disk or a file that refuses writes is reported instead of lost. Opened as fopen(path, "w") would;
// writes go straight to the file, so nothing waits in a buffer to fail unseen at exit.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // closes without a word: Close to hear whether everything reached the file

  // False with "cannot write PATH: why" in `error` when the file cannot be opened.
  bool Open(const std::string& path, std::string* error = nullptr);
  // False once anything failed; later writes are skipped.
  bool Write(std::string_view bytes);
  // Closes the file: false with the first failure of any write or of the close itself.
  bool Close(std::string* error = nullptr);

  bool open() const { return fd_ >= 0; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }  // "cannot write PATH: why"

  // `content` as the whole of `path` (not atomic: devices and pipes are written too).
  static bool WriteWhole(const std::string& path, std::string_view content, std::string* error = nullptr);

 private:
  void Fail();

  int fd_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace engine
