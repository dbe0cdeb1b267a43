#include "platform/storage/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "platform/storage/storage.h"

namespace engine::testing {
namespace {

// A file that takes nothing says so by the close at the latest, naming itself, however it fails:
// at the open, at the first write (a full device), or on a file that refuses writes.
TEST(OutputFileTest, EveryFailedWriteIsKeptAndReportedByTheClose) {
  md::testing::TempFolder folder;
  const struct {
    std::string path;
    bool opens;  // whether the open itself succeeds (a missing folder fails there)
  } cases[] = {
      {"/dev/full", true},
      {folder.File("missing/out.txt"), false},
      {folder.path(), false},
  };
  for (const auto& c : cases) {
    OutputFile file;
    std::string error;
    EXPECT_EQ(file.Open(c.path, &error), c.opens) << c.path;
    EXPECT_FALSE(file.Write("first line\n") && file.Write("second line\n")) << c.path;
    EXPECT_TRUE(file.failed()) << c.path;
    EXPECT_FALSE(file.Close(&error)) << c.path;
    EXPECT_EQ(error.rfind("cannot write " + c.path + ": ", 0), 0u) << error;
    EXPECT_FALSE(OutputFile::WriteWhole(c.path, "whole", &error)) << c.path;
    EXPECT_EQ(error.rfind("cannot write " + c.path + ": ", 0), 0u) << error;
  }
}

// A pseudo-file that opens for writing but takes nothing.
TEST(OutputFileTest, AFileThatRefusesWritesFails) {
  std::string error;
  EXPECT_FALSE(OutputFile::WriteWhole("/proc/self/status", "x", &error));
  EXPECT_NE(error.find("/proc/self/status"), std::string::npos) << error;
}

TEST(OutputFileTest, WritesInPiecesReplaceWhatWasThere) {
  md::testing::TempFolder folder;
  const std::string path = folder.File("out.txt");
  ASSERT_TRUE(Storage::WriteAtomic(path, "an older and longer content"));
  OutputFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_TRUE(file.Write("one "));
  EXPECT_TRUE(file.Write(""));
  EXPECT_TRUE(file.Write("two"));
  std::string error = "unchanged?";
  EXPECT_TRUE(file.Close(&error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(Storage::ReadAll(path).text, "one two");
  EXPECT_TRUE(OutputFile::WriteWhole(path, "three"));
  EXPECT_EQ(Storage::ReadAll(path).text, "three");
}

}  // namespace
}  // namespace engine::testing
