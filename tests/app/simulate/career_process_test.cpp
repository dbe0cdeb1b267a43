#include "app/simulate/career_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace md::simulate {
namespace {

// Careers are started by fork and exec; a program that cannot run is told at once, with the reason.
TEST(CareerProcess, TellsAProgramThatCannotRunAndTheExitCodeOfOneThatRan) {
  sigset_t none;
  sigemptyset(&none);
  CareerProcess missing;
  std::string error;
  EXPECT_FALSE(missing.Start("/nonexistent/merge-duel", {}, none, &error));
  EXPECT_EQ(error, "cannot start /nonexistent/merge-duel: No such file or directory");
  EXPECT_FALSE(missing.running());

  CareerProcess shell;
  ASSERT_TRUE(shell.Start("/bin/sh", {"-c", "exit 3"}, none, &error)) << error;
  std::optional<int> code;
  for (int poll = 0; poll < 3000 && !code; ++poll) {  // a bound only a fault reaches
    code = shell.Poll();
    if (!code) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(code, 3);
}

}  // namespace
}  // namespace md::simulate
