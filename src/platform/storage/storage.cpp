/*
 * Reads, stamps, replaces and moves files, mostly through POSIX calls, and remembers the data
 * folder. Failures come back as return values, with a text for callers that want one. The file
 * operations use paths as given and do not prepend the data folder; Join is there to build them.
 * Replacement content goes to a temporary file, is flushed, and is then renamed over the target,
 * so a failed write leaves the old content in place.
 */
#include "platform/storage/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Reads errno as the failed call left it, so nothing that may change errno can run in between.
std::string Errno(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// One write may take just part of the data: if 4 of 10 bytes go out, the loop carries on with the
// remaining 6. Empty content succeeds without a write.
bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // A signal arrived before any byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool Storage::SetDataFolder(std::string folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that already exists is no error. The member changes only after this check, so a
  // failed call keeps the previous folder.
  if (ec || !std::filesystem::is_directory(folder)) {
    SetError(error, "cannot use data folder " + folder + ": " + (ec ? ec.message() : "not a folder"));
    return false;
  }
  dataFolder_ = std::move(folder);
  return true;
}

std::string Storage::Join(std::string_view folder, std::string_view name) {
  // Without this case an empty folder would turn "a" into "/a", a path from the root.
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

bool Storage::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

Storage::ReadResult Storage::ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, Errno("cannot open", path)};
  std::ostringstream buffer;
  // An empty file sets the fail bit on `buffer`, not the bad bit on `in`, so it reads as an empty
  // text and not as an error.
  buffer << in.rdbuf();
  if (in.bad()) return {std::nullopt, Errno("cannot read", path)};
  return {buffer.str(), {}};
}

Storage::BoundedRead Storage::ReadRegularFile(const std::string& path, size_t maxBytes) {
  BoundedRead result;
  // Non-blocking, so that opening a FIFO returns at once; the type is checked on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.refusal = errno == ENOENT ? Refusal::Missing : Refusal::Unreadable;
    result.error = Errno("cannot open", path);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.refusal = Refusal::Unreadable;
    result.error = Errno("cannot inspect", path);
  } else if (!S_ISREG(info.st_mode)) {
    result.refusal = Refusal::NotRegular;
    // Refuses an oversized file before reading any of it; a file of exactly `maxBytes` passes.
    result.error = path + " is not a regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    result.refusal = Refusal::TooLarge;
    result.error =
        path + " is " + std::to_string(info.st_size) + " bytes, more than " + std::to_string(maxBytes);
  } else {
    std::string text;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result.refusal = Refusal::Unreadable;
        result.error = Errno("cannot read", path);
        break;
      }
      if (got == 0) break;
      text.append(buffer, static_cast<size_t>(got));
      if (text.size() > maxBytes) {  // grew while we read
        result.refusal = Refusal::TooLarge;
        result.error = path + " is more than " + std::to_string(maxBytes) + " bytes";
        break;
      }
    }
    // Text is handed over only after a full read, so a refusal does not come with partial content.
    if (result.refusal == Refusal::None) result.text = std::move(text);
  }
  ::close(fd);
  return result;
}

// Follows symbolic links, and gives nullopt for every failure of stat, not just a missing file.
// WriteAtomic puts a new file in place, so the inode can reveal a change that size and time do
// not.
std::optional<Storage::Stamp> Storage::StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  Stamp stamp;
  stamp.device = static_cast<unsigned long long>(info.st_dev);
  stamp.inode = static_cast<unsigned long long>(info.st_ino);
  stamp.size = static_cast<unsigned long long>(info.st_size);
  stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  return stamp;
}

bool Storage::WriteAtomic(const std::string& path, std::string_view content, std::string* error) {
  // Names built on the stack: a save in the middle of a fight allocates nothing.
  char temporaryName[PATH_MAX];
  // snprintf returns the length it needed without the terminator, so a result equal to the buffer
  // size already means the name was cut.
  if (std::snprintf(temporaryName, sizeof temporaryName, "%s.tmp", path.c_str()) >=
      static_cast<int>(sizeof temporaryName)) {
    SetError(error, "cannot write " + path + ": the name is too long");
    return false;
  }
  const std::string_view temporary = temporaryName;
  // The temporary lies beside the target, which keeps the later rename within one folder.
  // Truncation clears what an interrupted save may have left.
  const int fd = ::open(temporaryName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, Errno("cannot create", std::string(temporary)));
    return false;
  }
  // The data must reach the disk before the rename, or a power loss could leave the final name on
  // incomplete content.
  const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
  // The text is built before close and unlink, which may overwrite errno.
  const std::string writeError = written ? std::string() : Errno("cannot write", std::string(temporary));
  ::close(fd);
  if (!written) {
    ::unlink(temporaryName);
    SetError(error, writeError);
    return false;
  }
  if (::rename(temporaryName, path.c_str()) != 0) {
    SetError(error, Errno("cannot replace", path));
    ::unlink(temporaryName);
    return false;
  }
  // Make the rename itself durable: the folder is the name up to its last slash.
  char folder[PATH_MAX] = ".";
  // For "a/b" the folder is "a"; for "/b" one character is kept, giving "/"; with no slash it
  // stays ".".
  if (const size_t slash = path.rfind('/'); slash != std::string::npos)
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash == 0 ? 1 : slash), path.c_str());
  // Failing to open the folder is not reported, because the new content already stands under its
  // name.
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// A path that does not exist counts as deleted: remove sets no error for it.
bool Storage::Delete(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) {
    SetError(error, "cannot delete " + path + ": " + ec.message());
    return false;
  }
  return true;
}

// Replaces an existing file at `to`; MoveNoReplace is the variant that refuses.
bool Storage::Rename(const std::string& from, const std::string& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    SetError(error, Errno("cannot rename", from));
    return false;
  }
  return true;
}

bool Storage::MoveNoReplace(const std::string& from, const std::string& to, std::string* error) {
  // A hard link fails when the name is taken, so no other writer can slip in between a check and
  // the move; file systems without hard links get the check and a rename.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    SetError(error, Errno("cannot remove the old name", from));
    ::unlink(to.c_str());  // both names held the same file: nothing is lost
    return false;
  }
  if (errno == EEXIST) {
    SetError(error, to + " already exists");
    return false;
  }
  // These three codes mean a link is not possible here, so the fallback gets a try; other failures
  // end the move. Across file systems the rename fails too, and its error is the one reported.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV) {
    SetError(error, Errno("cannot move", from));
    return false;
  }
  if (Exists(to)) {
    SetError(error, to + " already exists");
    return false;
  }
  return Rename(from, to, error);
}

// An empty variable counts as unset. With HOME as "/h" alone the result is
// "/h/.local/share/merge-duel"; with neither, it is relative to the working directory. Nothing is
// created here; SetDataFolder does that.
std::string Storage::DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return Join(xdg, "merge-duel");
  if (const char* home = std::getenv("HOME"); home && *home)
    return Join(Join(home, ".local/share"), "merge-duel");
  return "merge-duel-data";
}

}  // namespace engine
