#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/simulate/scratch_folder.h"
#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

extern char** environ;

namespace md::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read gives an empty string, so the content checks below fail instead of
// the read.
std::string Read(const std::string& path) {
  return engine::Storage::ReadAll(path).text.value_or("");
}

// Short careers, so the test stays quick: each still plays its first fights from a new save.
TEST(Simulate, ACareerPlaysTheSameWhateverTheNumberOfJobs) {
  TempFolder one, two;
  const std::string common = "simulate --careers 2 --hours 0.02 --seed 5 --out ";
  const GameRun a = RunGame(common + one.path() + " --jobs 1");
  const GameRun b = RunGame(common + two.path() + " --jobs 2");
  ASSERT_EQ(a.exitCode, 0);
  ASSERT_EQ(b.exitCode, 0);
  const std::string csv = Read(one.File("fights.csv"));
  EXPECT_EQ(csv.rfind("career,fight,level,result,duration_s,", 0), 0u);
  EXPECT_NE(csv.find(",interstitials,rewarded\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n0,1,1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n1,1,1,"), std::string::npos) << csv;
  EXPECT_EQ(csv, Read(two.File("fights.csv")));
  for (const char* plot :
       {"duration_by_level.png", "win_rate_by_level.png", "level_over_time.png", "coins_over_time.png"})
    EXPECT_EQ(Read(one.File(plot)).rfind("\x89PNG\r\n\x1a\n", 0), 0u) << plot;
  EXPECT_NE(Read(one.File("summary.txt")).find("careers 2"), std::string::npos);
  EXPECT_GE(a.Find("simulate: 2/2 careers done"), 0);
}

TEST(Simulate, HelpAndBadOptions) {
  const GameRun help = RunGame("simulate --help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--careers", "--hours", "--jobs", "--seed", "--ads", "--out"})
    EXPECT_GE(help.Find(flag), 0) << flag;
  const GameRun bad = RunGame("simulate --careers none");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_GE(bad.Find("--careers needs a whole number"), 0);
  const GameRun listed = RunGame("--help");
  EXPECT_GE(listed.Find("simulate"), 0);
  EXPECT_GE(listed.Find("--record FILE"), 0);
  EXPECT_GE(listed.Find("--replay FILE"), 0);
}

// `merge-duel simulate` of two careers far longer than any test, started in the background, its careers'
// folders under `scratch`, its signals as the default ones whatever this test inherited; -1 on failure.
pid_t StartSimulate(const std::string& out, const std::string& scratch) {
  std::vector<std::string> words{MD_BINARY};
  std::istringstream command("simulate --careers 2 --jobs 2 --hours 1000 --out " + out);
  for (std::string word; command >> word;) words.push_back(word);
  std::vector<std::string> settings{"TMPDIR=" + scratch};
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("TMPDIR=")) settings.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  for (std::string& e : settings) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, stops;
  sigemptyset(&none);
  sigemptyset(&stops);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &stops);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, MD_BINARY, &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// The state letter and parent of a process from /proc; state 0 when it is gone.
struct ProcessState {
  char state = 0;
  pid_t parent = 0;
};
ProcessState StateOf(const std::string& statFile) {
  std::ifstream in(statFile);
  std::string stat;
  std::getline(in, stat);
  const size_t name = stat.rfind(')');  // the name may hold spaces and brackets
  ProcessState process;
  if (name == std::string::npos || name + 4 >= stat.size()) return process;
  process.state = stat[name + 2];
  process.parent = static_cast<pid_t>(std::atol(stat.c_str() + name + 4));
  return process;
}

bool Alive(pid_t pid) {
  const char state = StateOf("/proc/" + std::to_string(pid) + "/stat").state;
  return state != 0 && state != 'Z';  // a zombie has ended; only its exit status waits to be read
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (StateOf(it->path().string() + "/stat").parent == parent) children.push_back(std::stoi(name));
  }
  return children;
}

// The career folders under `scratch` that hold `file` (any, when empty).
int CareerFolders(const std::string& scratch, const std::string& file = {}) {
  int count = 0;
  std::error_code ec;
  for (fs::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec))
    count += it->path().filename().string().starts_with(simulate::ScratchFolder::kPrefix) &&
             (file.empty() || fs::exists(it->path() / file));
  return count;
}

// Polls `done` until it holds or a bound that only a fault reaches has passed.
template <typename Done>
bool WaitFor(Done done) {
  constexpr auto kBound = std::chrono::seconds(30);
  constexpr auto kStep = std::chrono::milliseconds(20);
  for (const auto giveUp = std::chrono::steady_clock::now() + kBound; !done();) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(kStep);
  }
  return true;
}

// Whatever a failed check left running is killed at the end.
struct Leftovers {
  pid_t run = -1;
  std::vector<pid_t> careers;
  ~Leftovers() {
    if (run > 0) {
      ::kill(run, SIGKILL);
      ::waitpid(run, nullptr, 0);
    }
    for (const pid_t career : careers)
      if (Alive(career)) ::kill(career, SIGKILL);
  }
};

// A run stopped from outside leaves no career running. Asked to stop, it removes their folders
// itself; killed outright it cannot, and the next run does.
TEST(Simulate, AStoppedRunLeavesNoCareerRunningNorAFolderBehind) {
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    TempFolder scratch, out;
    Leftovers left;
    left.run = StartSimulate(out.path(), scratch.path());
    ASSERT_GT(left.run, 0);
    // Both careers are playing once each has written its log.
    ASSERT_TRUE(WaitFor([&] {
      left.careers = ChildrenOf(left.run);
      return left.careers.size() == 2 && CareerFolders(scratch.path(), "merge-duel.log") == 2;
    }));
    ::kill(left.run, signal);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(left.run, &status, WNOHANG) == left.run; }));
    left.run = -1;
    EXPECT_TRUE(WaitFor([&] { return std::none_of(left.careers.begin(), left.careers.end(), Alive); }));
    if (signal == SIGKILL) {
      EXPECT_EQ(CareerFolders(scratch.path()), 2);
      EXPECT_EQ(
          RunGame("simulate --careers 1 --hours 0.001 --out " + out.path(), "TMPDIR=" + scratch.path() + " ")
              .exitCode,
          0);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << "status " << status;
    }
    EXPECT_EQ(CareerFolders(scratch.path()), 0);
  }
}

}  // namespace
}  // namespace md::testing
