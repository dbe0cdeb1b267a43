#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "platform/storage/storage.h"

namespace md::testing {

// A Unix socket at `path`, one of the things that may stand where a file is expected.
inline void MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// Everything under `folder` by its relative name: a file's bytes, else what it is (a link with
// where it leads). Never opens anything but a regular file, so a FIFO cannot block it.
inline std::map<std::string, std::string> FolderSnapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    switch (entry.symlink_status().type()) {
      case fs::file_type::regular:
        snapshot[name] = engine::Storage::ReadRegularFile(entry.path().string(), 1 << 22).text.value_or("?");
        break;
      case fs::file_type::symlink:
        snapshot[name] = "link to " + fs::read_symlink(entry.path()).string();
        break;
      default:
        snapshot[name] = "kind " + std::to_string(static_cast<int>(entry.symlink_status().type()));
        break;
    }
  }
  return snapshot;
}

}  // namespace md::testing
