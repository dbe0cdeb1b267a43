#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

struct GameRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout and stderr together

  // Index of the first line containing `fragment` at or after `from`, or -1.
  int Find(const std::string& fragment, int from = 0) const {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

GameRun RunGame(const std::string& arguments) {
  const std::string command = std::string(MD_BINARY) + " " + arguments + " 2>&1";
  GameRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

TEST(CommandLine, HeadlessRunOnAnEmptyFolderStartsUpAndExits) {
  TempFolder folder;
  const GameRun run = RunGame("--headless --seconds 3 --seed 1 --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  const int path = run.Find(folder.File("database.txt"));
  ASSERT_GE(path, 0);
  EXPECT_GT(run.Find("InitDataGame", path), path);
  EXPECT_EQ(run.Find("Read database success"), -1);
  EXPECT_TRUE(std::filesystem::exists(folder.File("merge-duel.log")));
}

TEST(CommandLine, HeadlessRunReadsAValidSave) {
  TempFolder folder;
  // The default save in a readable layout is a valid save file.
  ASSERT_TRUE(engine::Storage::WriteAtomic(
      folder.File("database.txt"),
      engine::Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/save/default_save.json").text.value()));
  const GameRun run = RunGame("--headless --seconds 3 --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  const int path = run.Find(folder.File("database.txt"));
  const int success = run.Find("Read database success", path);
  const int check = run.Find("CheckDatabase", success);
  EXPECT_GE(path, 0);
  EXPECT_GT(success, path);
  EXPECT_GT(check, success);
  EXPECT_GT(run.Find("InitDataGame", check), check);
}

TEST(CommandLine, HeadlessRunKeepsABrokenSaveAside) {
  TempFolder folder;
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("database.txt"), "{not json"));
  const GameRun run = RunGame("--headless --seconds 3 --data-dir " + folder.path());
  EXPECT_EQ(run.exitCode, 0);
  const int error = run.Find("error: cannot use the save " + folder.File("database.txt"));
  EXPECT_GE(error, 0);
  EXPECT_GT(run.Find("InitDataGame", error), error);
  EXPECT_EQ(engine::Storage::ReadAll(folder.File("database.txt.broken-1")).text, "{not json");
}

TEST(CommandLine, BadOptionsExitWithCodeTwoAndOneLine) {
  const char* bad[] = {"--frobnicate",          "--seed",       "--seed abc",
                       "--window 100",          "--seconds -1", "--speed 0",
                       "--seconds 1 --frames 2"};
  for (const char* arguments : bad) {
    const GameRun run = RunGame(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_EQ(run.lines.size(), 1u) << arguments;
  }
  const GameRun help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_GE(help.Find("--data-dir"), 0);
  const GameRun version = RunGame("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_GE(version.Find("merge-duel "), 0);
}

}  // namespace
}  // namespace md::testing
