/*
 * Writes a file straight through its descriptor and keeps the first failure as text. Open resets
 * that text, Write stops at the first failure, and Close returns the verdict on the whole run, so
 * WriteWhole can ignore what Write returns.
 */
#include "platform/storage/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  error_.clear();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd_ < 0) Fail();
  if (error) *error = error_;
  return fd_ >= 0;
}

void OutputFile::Fail() {
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed()) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;  // a device that takes nothing would loop forever
      Fail();
      return false;
    }
    // The system may take only a part: of 10 bytes with 4 taken, the next turn offers the other 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool OutputFile::Close(std::string* error) {
  if (fd_ >= 0) {
    // The file system may report a failed write only now (a network share, a quota).
    if (::close(fd_) != 0) Fail();
    // Reset even when the close failed, or the destructor would close a number that may belong to
    // another file by then.
    fd_ = -1;
  } else if (!failed()) {
    error_ = "no file was opened";
  }
  if (error) *error = error_;
  return !failed();
}

bool OutputFile::WriteWhole(const std::string& path, std::string_view content, std::string* error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  file.Write(content);
  return file.Close(error);
}

}  // namespace engine
