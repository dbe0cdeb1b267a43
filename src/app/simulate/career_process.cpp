#include "app/simulate/career_process.h"

#include <fcntl.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace md::simulate {
namespace {

constexpr int kCannotRun = 127;  // the exit code of a child that never ran the program

// In the child, between fork and exec: system calls only, as another thread of the parent may
// have held a lock at the fork. On failure the reason goes back through `report`.
[[noreturn]] void RunChild(const char* program, char* const* argv, pid_t parent, const sigset_t& signals,
                           int report) {
  // Dies with the parent, also when the parent is killed outright; a parent that died before this
  // call is seen as a different parent.
#if defined(__EMSCRIPTEN__)
  static_cast<void>(parent);  // a browser runs no other program (its fork fails): never reached
#else
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(kCannotRun);
#endif
  ::sigprocmask(SIG_SETMASK, &signals, nullptr);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC), out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (in >= 0 && out >= 0 && ::dup2(in, STDIN_FILENO) >= 0 && ::dup2(out, STDOUT_FILENO) >= 0 &&
      ::dup2(out, STDERR_FILENO) >= 0)
    ::execve(program, argv, environ);
  const int failure = errno;
  [[maybe_unused]] const ssize_t sent = ::write(report, &failure, sizeof failure);
  ::_exit(kCannotRun);
}

}  // namespace

bool CareerProcess::Start(const std::string& program, const std::vector<std::string>& args,
                          const sigset_t& signals, std::string* error) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = -1;
  // Closed by a successful exec, so reading it ends at once; a failed one writes its errno first.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (error) *error = "cannot start " + program + ": " + std::strerror(errno);
    return false;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) RunChild(program.c_str(), argv.data(), parent, signals, report[1]);
  const int forkFailure = errno;
  ::close(report[1]);
  int failure = pid < 0 ? forkFailure : 0;
  if (pid > 0) {
    ssize_t got;
    do got = ::read(report[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    if (got <= 0) failure = 0;
  }
  ::close(report[0]);
  if (failure != 0) {
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    if (error) *error = "cannot start " + program + ": " + std::strerror(failure);
    return false;
  }
  pid_ = pid;
  return true;
}

std::optional<int> CareerProcess::Poll() {
  if (pid_ <= 0) return std::nullopt;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == 0 || (done < 0 && errno == EINTR)) return std::nullopt;
  pid_ = -1;
  if (done < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CareerProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

// The fallback resolves `argv0` against the current folder.
std::string SelfPath(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  return std::filesystem::absolute(argv0, ec).string();
}

}  // namespace md::simulate
