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

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Reads errno as the failed call left it, so nothing that may change errno can run in between.
std::string Errno(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// What a file that is not a plain one is, for messages.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a plain file";
}

// Copies `text` into `out`; false when it does not fit.
bool CopyName(char (&out)[PATH_MAX], std::string_view text) {
  if (text.size() >= sizeof out) return false;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}

// The name the content of `path` lives under: `path`, or the end of its chain of symbolic links
// (the name a link leads to need not exist yet). On the stack, so that a save allocates nothing.
// `info` holds what stands there when `exists`. False with errno set when a link cannot be followed.
bool FollowLinks(const char* path, char (&out)[PATH_MAX], struct stat& info, bool& exists) {
  // As many links as the kernel itself follows before it gives up.
  constexpr int kMostLinks = 40;
  if (!CopyName(out, path)) {
    errno = ENAMETOOLONG;
    return false;
  }
  for (int hops = 0;; ++hops) {
    if (::lstat(out, &info) != 0) {
      exists = false;
      return errno == ENOENT;
    }
    exists = true;
    if (!S_ISLNK(info.st_mode)) return true;
    if (hops == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(out, link, sizeof link);
    if (length < 0) return false;
    if (static_cast<size_t>(length) >= sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string_view target(link, static_cast<size_t>(length));
    // A relative link is read from the folder that holds it.
    const char* slash = !target.empty() && target.front() == '/' ? nullptr : std::strrchr(out, '/');
    const size_t keep = slash ? static_cast<size_t>(slash - out) + 1 : 0;
    if (keep + target.size() >= sizeof out) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::memcpy(out + keep, target.data(), target.size());
    out[keep + target.size()] = '\0';
  }
}

// Beside the file being written, until it is renamed over it.
constexpr const char* kTemporarySuffix = ".tmp";

// Whether `name` is free for a temporary file or holds one an earlier write left (a plain file);
// false with the reason when anything else stands there.
bool LeftoverOnly(const char* name, bool& exists, std::string* error) {
  struct stat info {};
  exists = ::lstat(name, &info) == 0;
  if (!exists) {
    if (errno == ENOENT) return true;
    SetError(error, Errno("cannot inspect", name));
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  SetError(error,
           std::string(name) + " is " + KindOf(info.st_mode) + ", not a file left by an earlier write");
  return false;
}

// Removes what an earlier write left at `name`, if anything.
bool RemoveLeftoverAt(const char* name, std::string* error) {
  bool exists = false;
  if (!LeftoverOnly(name, exists, error)) {
    if (error) *error += "; left it as it is";
    return false;
  }
  if (exists && ::unlink(name) != 0 && errno != ENOENT) {
    SetError(error, Errno("cannot remove", name));
    return false;
  }
  return true;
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
    // A socket or a device without a driver cannot even be opened; it is still no file.
    struct stat info {};
    if (result.refusal == Refusal::Unreadable && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      result.refusal = Refusal::NotRegular;
      result.error = path + " is not a regular file (" + KindOf(info.st_mode) + ")";
    }
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.refusal = Refusal::Unreadable;
    result.error = Errno("cannot inspect", path);
  } else if (!S_ISREG(info.st_mode)) {
    result.refusal = Refusal::NotRegular;
    result.error = path + " is not a regular file (" + KindOf(info.st_mode) + ")";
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

std::optional<std::string> Storage::NotRegularKind(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    return "unreadable (" + std::string(std::strerror(errno)) + ")";
  }
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::string("a link that leads nowhere");
    return "a link that cannot be followed (" + std::string(std::strerror(errno)) + ")";
  }
  if (S_ISREG(info.st_mode)) return std::nullopt;
  return std::string(KindOf(info.st_mode));
}

bool Storage::WriteAtomic(const std::string& path, std::string_view content, std::string* error) {
  // Names built on the stack: a save in the middle of a fight allocates nothing.
  // Through a link the content goes to where the link leads: the link stays, its file is replaced.
  char target[PATH_MAX];
  struct stat info {};
  bool exists = false;
  if (!FollowLinks(path.c_str(), target, info, exists)) {
    SetError(error, Errno("cannot write", path));
    return false;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    // A FIFO, a device or a folder is not ours to replace, whoever runs the game.
    SetError(error, path +
                        (path == target ? std::string(" is ") : " leads to " + std::string(target) + ", ") +
                        KindOf(info.st_mode) + ", not a regular file; left it as it is");
    return false;
  }
  char temporaryName[PATH_MAX];
  if (std::snprintf(temporaryName, sizeof temporaryName, "%s%s", target, kTemporarySuffix) >=
      static_cast<int>(sizeof temporaryName)) {
    SetError(error, "cannot write " + path + ": the name is too long");
    return false;
  }
  const std::string_view temporary = temporaryName;
  if (!RemoveLeftoverAt(temporaryName, error)) return false;
  // A fresh file only: never into whatever a name that someone else made leads to.
  const int fd = ::open(temporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, Errno("cannot create", std::string(temporary)));
    return false;
  }
  // The file keeps the permissions it had.
  const bool written =
      (!exists || ::fchmod(fd, info.st_mode & 07777) == 0) && WriteAll(fd, content) && ::fsync(fd) == 0;
  const std::string writeError = written ? std::string() : Errno("cannot write", std::string(temporary));
  ::close(fd);
  if (!written) {
    ::unlink(temporaryName);
    SetError(error, writeError);
    return false;
  }
  if (::rename(temporaryName, target) != 0) {
    SetError(error, Errno("cannot replace", target));
    ::unlink(temporaryName);
    return false;
  }
  // Make the rename itself durable: the folder is the name up to its last slash.
  char folder[PATH_MAX] = ".";
  if (const char* slash = std::strrchr(target, '/'))
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash == target ? 1 : slash - target),
                  target);
  const int dir = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
#ifdef __EMSCRIPTEN__
  // A browser's files live in memory until copied into its storage (see backend/web/pre.js).
  EM_ASM({
    if (Module.mdPersistSoon) Module.mdPersistSoon();
  });
#endif
  return true;
}

std::string Storage::WriteTarget(const std::string& path, std::string* error) {
  char target[PATH_MAX];
  struct stat info {};
  bool exists = false;
  if (!FollowLinks(path.c_str(), target, info, exists)) {
    SetError(error, Errno("cannot follow", path));
    return {};
  }
  return target;
}

bool Storage::RemoveWriteLeftover(const std::string& path, std::string* error) {
  const std::string target = WriteTarget(path, error);
  if (target.empty()) return false;
  return RemoveLeftoverAt((target + kTemporarySuffix).c_str(), error);
}

std::optional<std::string> Storage::TemporaryInTheWay(const std::string& path) {
  // A link that cannot be followed fails the read first.
  const std::string target = WriteTarget(path);
  std::string reason;
  bool exists = false;
  if (target.empty() || LeftoverOnly((target + kTemporarySuffix).c_str(), exists, &reason))
    return std::nullopt;
  return reason;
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
  // the move; file systems without hard links (EMLINK: a browser's) get the check and a rename.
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
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK) {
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
