#pragma once

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

namespace md::simulate {

// A career played by a child process of this same program (each process has its own game
// instances; the game keeps two of them process-wide). The child dies with this process, however
// this process ends.
class CareerProcess {
 public:
  // Starts `program` with `args` and the signal mask `signals`, its output and errors discarded.
  // False with the reason on failure.
  bool Start(const std::string& program, const std::vector<std::string>& args, const sigset_t& signals,
             std::string* error);
  // The exit code once the process has ended (-1 when killed by a signal), without waiting.
  std::optional<int> Poll();
  // Kills the process and waits until it is gone.
  void Stop();
  bool running() const { return pid_ > 0; }

 private:
  int pid_ = -1;
};

// This program's own path, for starting copies of it.
std::string SelfPath(const char* argv0);

}  // namespace md::simulate
