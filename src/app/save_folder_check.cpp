#include "app/save_folder_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "hub/save_files.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

// What stands at `path` keeps the save from being written there (a folder, a FIFO, a device...).
std::string OccupiedBy(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return path + " is not a file";
}

}  // namespace

std::string SaveFolderProblem(const std::string& dataFolder) {
  const std::string probe =
      engine::Storage::Join(dataFolder, ".write-probe-" + std::to_string(static_cast<long>(::getpid())));
  ::unlink(probe.c_str());  // one left by a run that died here
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return "cannot write in " + dataFolder + ": " + std::strerror(errno);
  const bool written = ::write(fd, "1", 1) == 1;
  const int writeErrno = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) return "cannot write in " + dataFolder + ": " + std::strerror(writeErrno);

  std::string save = SavePathIn(dataFolder);
  if (std::string problem = OccupiedBy(save); !problem.empty()) return problem;
  // A link is written through: its target's temporary sits beside the target.
  std::error_code ec;
  if (std::filesystem::is_symlink(save, ec))
    if (const auto target = std::filesystem::weakly_canonical(save, ec); !ec) save = target.string();
  return OccupiedBy(save + ".tmp");
}

}  // namespace md
