#pragma once

#include <optional>
#include <string>
#include <vector>

namespace md::simulate {

// A career played by a child process of this same program (each process has its own game
// instances; the game keeps two of them process-wide).
class CareerProcess {
 public:
  // Starts `program` with `args`, its output and errors discarded. False with the reason on failure.
  bool Start(const std::string& program, const std::vector<std::string>& args, std::string* error);
  // The exit code once the process has ended (-1 when killed by a signal), without waiting.
  std::optional<int> Poll();
  bool running() const { return pid_ > 0; }

 private:
  int pid_ = -1;
};

// This program's own path, for starting copies of it.
std::string SelfPath(const char* argv0);
// A fresh folder for a career's data, on memory-backed storage where there is one (saves are
// written often and each waits for the disk); empty on failure.
std::string MakeScratchFolder(const std::string& prefix);

}  // namespace md::simulate
