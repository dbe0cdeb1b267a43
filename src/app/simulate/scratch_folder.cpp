#include "app/simulate/scratch_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace md::simulate {
namespace {

constexpr int kMakeAttempts = 3;

// The folder's own descriptor, never passed on to the careers; -1 when it cannot be opened.
int OpenFolder(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool SameFile(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

ScratchFolder ScratchFolder::Make(const std::string& root) {
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    std::string path = root + "/" + kPrefix + "XXXXXX";
    if (!::mkdtemp(path.data())) return {};
    const int lock = OpenFolder(path);
    // Another run's clean-up may take the folder in the moment before it is held; then it is gone
    // (or going), and another is made.
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && SameFile(lock, path))
      return ScratchFolder(std::move(path), lock);
    if (lock >= 0) ::close(lock);
  }
  return {};
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(other.lock_) {
  other.path_.clear();
  other.lock_ = -1;
}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    lock_ = other.lock_;
    other.path_.clear();
    other.lock_ = -1;
  }
  return *this;
}

void ScratchFolder::Release() {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

void ScratchFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);  // while still held, so no clean-up is at it too
  Release();
  path_.clear();
}

bool ScratchFolder::Keep(const std::string& why) {
  std::ofstream note(path_ + "/" + kKeptNote, std::ios::trunc);
  note << why << "\n";
  note.close();
  Release();
  return static_cast<bool>(note);
}

std::string ScratchRoot() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  std::error_code ec;
  return std::filesystem::temp_directory_path(ec).string();
}

int RemoveAbandonedScratchFolders(const std::string& root) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    if (!it->path().filename().string().starts_with(ScratchFolder::kPrefix)) continue;
    const int lock = OpenFolder(path);  // not through a link: only real folders of this user go
    if (lock < 0) continue;
    struct stat info {};
    std::error_code removing;
    if (::fstat(lock, &info) == 0 && info.st_uid == ::geteuid() && ::flock(lock, LOCK_EX | LOCK_NB) == 0 &&
        !std::filesystem::exists(path + "/" + ScratchFolder::kKeptNote, removing) && !removing) {
      std::filesystem::remove_all(path, removing);
      removed += removing ? 0 : 1;
    }
    ::close(lock);
  }
  return removed;
}

}  // namespace md::simulate
