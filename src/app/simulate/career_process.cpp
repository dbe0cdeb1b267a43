/*
 * Starts a child process with silenced streams, collects its exit code without blocking, and finds
 * the program path and scratch folder for such children. `pid_` is the whole state: Start sets it
 * and Poll clears it once the child is done, so an exit code is returned only once.
 */
#include "app/simulate/career_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace md::simulate {

bool CareerProcess::Start(const std::string& program, const std::vector<std::string>& args,
                          std::string* error) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of `all`, which must not change until posix_spawn returns.
  // The list has to end with a null.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so errno is not consulted.
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    if (error) *error = "cannot start " + program + ": " + std::strerror(failed);
    pid_ = -1;
    return false;
  }
  pid_ = pid;
  return true;
}

std::optional<int> CareerProcess::Poll() {
  if (pid_ <= 0) return std::nullopt;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  // Still running, or interrupted: `pid_` stays for the next poll.
  if (done == 0 || (done < 0 && errno == EINTR)) return std::nullopt;
  pid_ = -1;
  if (done < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The fallback resolves `argv0` against the current folder.
std::string SelfPath(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  return std::filesystem::absolute(argv0, ec).string();
}

std::string MakeScratchFolder(const std::string& prefix) {
  std::string root;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
    root = tmp;
  else if (access("/dev/shm", W_OK) == 0)
    root = "/dev/shm";
  else
    root = std::filesystem::temp_directory_path().string();
  std::string pattern = root + "/" + prefix + "XXXXXX";
  // mkdtemp writes the final name into `pattern` itself.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace md::simulate
