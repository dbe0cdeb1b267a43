/*
 * Checks the random generator, atomic file storage, the log and the counting label through what a
 * caller can observe: drawn values, file contents, error texts and label text. The storage tests
 * work on real files in a temporary folder made for the test or the case, and the refusal cases
 * compare the folder before and after the attempt. Two random generators run in step to show that
 * a seed fixes the sequence, while the label test advances the engine by frames.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine_fixture.h"
#include "harness/folder_snapshot.h"
#include "harness/game_harness.h"
#include "platform/ui/text_counter.h"

namespace engine::testing {
namespace {

TEST(RandomTest, SameSeedSameDrawsAndRangesHoldTheirEnds) {
  Random a(42), b(42);
  std::set<int> ints;
  bool floatHitsEnd = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = a.Range(1, 3);
    EXPECT_EQ(v, b.Range(1, 3));
    ints.insert(v);
    const float f = a.Range(0.9f, 2.1f);
    // The result is dropped, but the draw is needed: it keeps b level with a, so that the next
    // whole numbers come from the same place in the sequence.
    b.Range(0.9f, 2.1f);
    EXPECT_GE(f, 0.9f);
    EXPECT_LE(f, 2.1f);
    // A uniform draw passes this bound about once in 12,000 (0.0001 out of a width of 1.2), hence
    // the many rounds; the fixed seed makes the outcome the same on each run.
    floatHitsEnd = floatHitsEnd || f > 2.0999f;
  }
  EXPECT_EQ(ints, (std::set<int>{1, 2})) << "the upper end of a whole-number range is never drawn";
  EXPECT_TRUE(floatHitsEnd);
  // An empty range and a reversed one both give their first argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(RandomTest, WholeNumbersAreUniform) {
  Random random(7);
  std::map<int, int> counts;
  for (int i = 0; i < 60000; ++i) ++counts[random.Range(0, 6)];
  // Six values share 60000 draws, so 10000 each are expected with a standard deviation of about
  // 91, and 500 leaves ample room. A value that never came up has no entry here, but the other
  // five would then average 12000 and fail.
  for (const auto& [value, count] : counts) EXPECT_NEAR(count, 10000, 500) << value;
}

TEST(StorageTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporary) {
  md::testing::TempFolder folder;
  const std::string path = Storage::Join(folder.path(), "save.txt");
  EXPECT_FALSE(Storage::Exists(path));
  EXPECT_FALSE(Storage::ReadAll(path).text);
  ASSERT_TRUE(Storage::WriteAtomic(path, "first, longer content"));
  // The second text is shorter, so writing it over the old bytes without cutting the file would
  // leave a tail of the first.
  ASSERT_TRUE(Storage::WriteAtomic(path, "second"));
  EXPECT_EQ(Storage::ReadAll(path).text, "second");
  EXPECT_FALSE(Storage::Exists(path + ".tmp"));
  EXPECT_TRUE(Storage::Delete(path));
  EXPECT_FALSE(Storage::Exists(path));
  EXPECT_EQ(Storage::Join("a/", "b"), "a/b");
  EXPECT_EQ(Storage::Join("a", "b"), "a/b");
}

TEST(StorageTest, FailedWriteReportsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  md::testing::TempFolder folder;
  const std::string path = Storage::Join(folder.path(), "save.txt");
  // Written while the folder still allows it. Mode 0500 then forbids creating or renaming entries
  // in the folder, though the old file could still be opened.
  ASSERT_TRUE(Storage::WriteAtomic(path, "old"));
  ::chmod(folder.path().c_str(), 0500);
  std::string error;
  EXPECT_FALSE(Storage::WriteAtomic(path, "new", &error));
  EXPECT_NE(error.find(folder.path()), std::string::npos);
  ::chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(Storage::ReadAll(path).text, "old");
}

// Whatever stands at the name, or at its temporary name, nothing but a regular file is replaced and
// nothing is written into what someone else put there.
TEST(StorageTest, AtomicWriteReplacesNothingButARegularFile) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // Gets the path of save.txt and sets up the obstacle there, at path + ".tmp", or at another
    // name that a link leads to.
    std::function<void(const std::string& path)> make;
    const char* says;  // after the folder
  };
  // clang-format off
  std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "save.txt is a FIFO"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); ASSERT_TRUE(Storage::WriteAtomic(p + "/inside", "kept")); }, "save.txt is a folder"},
      {"a socket", [](const std::string& p) { md::testing::MakeSocket(p); }, "save.txt is a socket"},
      {"a link to a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo((p + "-fifo").c_str(), 0644), 0); fs::create_symlink(p + "-fifo", p); }, "save.txt-fifo, a FIFO"},
      {"a folder at the temporary name", [](const std::string& p) { ASSERT_TRUE(Storage::WriteAtomic(p, "old")); fs::create_directory(p + ".tmp"); ASSERT_TRUE(Storage::WriteAtomic(p + ".tmp/inside", "kept")); }, "save.txt.tmp is a folder"},
      {"a FIFO at the temporary name", [](const std::string& p) { ASSERT_TRUE(Storage::WriteAtomic(p, "old")); ASSERT_EQ(::mkfifo((p + ".tmp").c_str(), 0644), 0); }, "save.txt.tmp is a FIFO"},
      {"a link at the temporary name", [](const std::string& p) { ASSERT_TRUE(Storage::WriteAtomic(p, "old")); ASSERT_TRUE(Storage::WriteAtomic(p + "-other", "someone else's")); fs::create_symlink(p + "-other", p + ".tmp"); }, "save.txt.tmp is a symbolic link"},
  };
  if (::geteuid() == 0)  // only root makes device nodes, and only root could replace one
    cases.push_back({"a device", [](const std::string& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0); }, "save.txt is a character device"});
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    md::testing::TempFolder folder;
    const std::string path = folder.File("save.txt");
    // A failed ASSERT inside the closure returns from the closure alone, so the checks below still
    // run.
    c.make(path);
    // Taken after the obstacle is in place, so that equality afterwards shows the refused write
    // left the folder as it found it.
    const auto before = md::testing::FolderSnapshot(folder.path());
    std::string error;
    EXPECT_FALSE(Storage::WriteAtomic(path, "new", &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The message has to name what stands in the way, which may not be the name asked for: writing
    // save.txt through a link to a FIFO must report save.txt-fifo.
    EXPECT_NE(error.find(folder.path() + "/" + c.says), std::string::npos) << error;
    EXPECT_EQ(md::testing::FolderSnapshot(folder.path()), before);
  }
}

// Through a link the file it leads to is replaced, beside itself, with its permissions; the link stays.
TEST(StorageTest, AtomicWriteThroughALinkReplacesTheFileItLeadsTo) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* link;    // at "save.txt"
    const char* second;  // another link at "hop", when the first leads through it
    bool targetExists;
  };
  const Case cases[] = {
      {"a relative link", "real/save.json", nullptr, true},
      {"a chain of two links", "hop", "real/save.json", true},
      {"a link to no file yet", "real/save.json", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    md::testing::TempFolder folder;
    // The folder exists even when the target file does not, so the link to no file yet can still
    // be written through.
    fs::create_directory(folder.File("real"));
    const std::string target = folder.File("real/save.json");
    if (c.targetExists) {
      ASSERT_TRUE(Storage::WriteAtomic(target, "old"));
      // Narrower than the mode a new file usually gets, so finding it again after the write shows
      // it was carried over to the replacement.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    }
    fs::create_symlink(c.link, folder.File("save.txt"));
    // In the chain, save.txt leads to hop and hop to real/save.json; both texts are relative to
    // the folder holding the links.
    if (c.second) fs::create_symlink(c.second, folder.File("hop"));
    std::string error;
    ASSERT_TRUE(Storage::WriteAtomic(folder.File("save.txt"), "new", &error)) << error;
    ASSERT_TRUE(fs::is_symlink(folder.File("save.txt")));
    // Compares the text stored in the link, so a link rebuilt with an absolute path would fail as
    // well.
    EXPECT_EQ(fs::read_symlink(folder.File("save.txt")), c.link);
    EXPECT_EQ(Storage::ReadAll(target).text, "new");
    // With no earlier file there are no permissions to keep, so none are checked.
    if (c.targetExists) {
      EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    }
    for (const auto& [name, what] : md::testing::FolderSnapshot(folder.path()))
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

TEST(StorageTest, MoveNoReplaceNeverTakesAnExistingName) {
  md::testing::TempFolder folder;
  const std::string a = folder.File("a"), b = folder.File("b"), c = folder.File("c");
  ASSERT_TRUE(Storage::WriteAtomic(a, "first"));
  ASSERT_TRUE(Storage::WriteAtomic(b, "second"));
  std::string error;
  // The refusal must leave both files whole: the source is not consumed and the target is not
  // overwritten. The same source then moves to a free name, which shows that the taken name alone
  // stopped it.
  EXPECT_FALSE(Storage::MoveNoReplace(a, b, &error));
  EXPECT_NE(error.find("exists"), std::string::npos);
  EXPECT_EQ(Storage::ReadAll(a).text, "first");
  EXPECT_EQ(Storage::ReadAll(b).text, "second");
  EXPECT_TRUE(Storage::MoveNoReplace(a, c));
  EXPECT_FALSE(Storage::Exists(a));
  EXPECT_EQ(Storage::ReadAll(c).text, "first");
}

// Handlers added while a notice goes round hear the next one, also when they are added by a
// notice raised from inside a handler.
TEST(LogTest, CapturesLinesAndWritesTheLogFile) {
  md::testing::TempFolder folder;
  {
    // The inner block destroys the log before the file is read back, so the check does not depend
    // on when lines are flushed.
    Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    ASSERT_TRUE(log.OpenFile(folder.File("game.log")));
    log.Info("hello");
    log.Error("broken");
    ASSERT_EQ(log.captured().size(), 2u);
    EXPECT_EQ(log.captured()[1].level, Log::Level::Error);
    EXPECT_TRUE(log.Contains("hell"));
  }
  // An info line is written bare, while an error gets a prefix in the file.
  EXPECT_EQ(Storage::ReadAll(folder.File("game.log")).text, "hello\nerror: broken\n");
}

TEST_F(EngineTest, CounterOnALabelGroupsThousands) {
  auto* label = engine_.CreateObject("coins")->AddComponent<Text>();
  label->text = "9500";
  TweenCounter(*label, 9500, 10500, 0.5f);
  // The 30 frames have to cover the half second of counting, because the label is compared with
  // the end value.
  Step(30);
  EXPECT_EQ(label->text, "10,500");
  // The last argument turns grouping off, so the same label ends without a comma.
  TweenCounter(*label, 10500, 10000, 0.5f, false);
  Step(30);
  EXPECT_EQ(label->text, "10000");
}

}  // namespace
}  // namespace engine::testing
