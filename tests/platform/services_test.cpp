/*
 * Checks the engine's supporting services: seeded random draws, file storage, event dispatch, the
 * log and the counter that animates a label. Apart from the label test, which needs a running
 * engine and advances it with Step, the tests use the services directly. Those that touch the disk
 * work in a temporary folder of their own, and the log test reads its file back through Storage.
 */
#include <sys/stat.h>

#include <map>
#include <set>

#include "engine_fixture.h"
#include "harness/game_harness.h"
#include "platform/services/service_event.h"
#include "platform/ui/text_counter.h"

namespace engine::testing {
namespace {

TEST(RandomTest, SameSeedSameDrawsAndRangesHoldTheirEnds) {
  Random a(42), b(42);
  std::set<int> ints;
  bool floatHitsEnd = false;
  for (int i = 0; i < 20000; ++i) {
    // Whole-number arguments pick the overload that leaves out the upper end; the float arguments
    // below pick the one that can reach it.
    const int v = a.Range(1, 3);
    EXPECT_EQ(v, b.Range(1, 3));
    ints.insert(v);
    const float f = a.Range(0.9f, 2.1f);
    // The result is unused, but the draw keeps both generators at the same place in their
    // sequences; without it the next whole-number comparison would drift apart.
    b.Range(0.9f, 2.1f);
    EXPECT_GE(f, 0.9f);
    EXPECT_LE(f, 2.1f);
    // The top 0.0001 of a range 1.2 wide is hit about 1.7 times in 20000 uniform draws, so this
    // relies on the fixed seed. Another seed or fewer draws could miss it.
    floatHitsEnd = floatHitsEnd || f > 2.0999f;
  }
  EXPECT_EQ(ints, (std::set<int>{1, 2})) << "the upper end of a whole-number range is never drawn";
  EXPECT_TRUE(floatHitsEnd);
  // An empty or reversed range yields its first argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(RandomTest, WholeNumbersAreUniform) {
  Random random(7);
  std::map<int, int> counts;
  for (int i = 0; i < 60000; ++i) ++counts[random.Range(0, 6)];
  // 60000 draws over six values average 10000 each, with a standard deviation near 91. A value
  // that never came up has no entry to check, but the other five would then average 12000 and
  // fail.
  for (const auto& [value, count] : counts) EXPECT_NEAR(count, 10000, 500) << value;
}

TEST(StorageTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporary) {
  md::testing::TempFolder folder;
  const std::string path = Storage::Join(folder.path(), "save.txt");
  EXPECT_FALSE(Storage::Exists(path));
  EXPECT_FALSE(Storage::ReadAll(path).text);
  ASSERT_TRUE(Storage::WriteAtomic(path, "first, longer content"));
  // The second text is shorter on purpose: overwriting in place without truncating would leave the
  // tail of the first.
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
  ASSERT_TRUE(Storage::WriteAtomic(path, "old"));
  ::chmod(folder.path().c_str(), 0500);
  std::string error;
  // Mode 0500 lets the folder be read but takes no new entries, so a temporary file can't be
  // created beside the old one. The mode is restored before the test ends, since removing files
  // needs write permission too.
  EXPECT_FALSE(Storage::WriteAtomic(path, "new", &error));
  EXPECT_NE(error.find(folder.path()), std::string::npos);
  ::chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(Storage::ReadAll(path).text, "old");
}

TEST(StorageTest, MoveNoReplaceNeverTakesAnExistingName) {
  md::testing::TempFolder folder;
  const std::string a = folder.File("a"), b = folder.File("b"), c = folder.File("c");
  ASSERT_TRUE(Storage::WriteAtomic(a, "first"));
  ASSERT_TRUE(Storage::WriteAtomic(b, "second"));
  std::string error;
  // A refused move must leave both files as they were, so source and destination are both read
  // back.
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
TEST(ServiceEventTest, HandlersAddedWhileRaisingHearTheNextNotice) {
  ServiceEvent<int> event;
  std::vector<std::string> heard;
  event.Add([&](int n) {
    heard.push_back("a" + std::to_string(n));
    // The guard ends the recursion: the nested notice 2 calls this handler again, which then just
    // records it.
    if (n == 1) {
      event.Add([&](int m) { heard.push_back("late" + std::to_string(m)); });
      event.Raise(2);
    }
  });
  event.Add([&](int n) { heard.push_back("b" + std::to_string(n)); });
  // Notice 1 reaches the first handler, which adds "late" and raises 2. That inner round calls
  // both original handlers, a2 and b2, before the outer one goes on to b1. "late" already counts
  // in size() but first hears 3.
  event.Raise(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
  EXPECT_EQ(event.size(), 3u);
  heard.clear();
  event.Raise(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"a3", "b3", "late3"}));
}

TEST(LogTest, CapturesLinesAndWritesTheLogFile) {
  md::testing::TempFolder folder;
  {
    // The inner scope destroys the log before its file is read, so the check doesn't depend on
    // when lines are flushed.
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
  // Info lines are written bare, while errors get a prefix.
  EXPECT_EQ(Storage::ReadAll(folder.File("game.log")).text, "hello\nerror: broken\n");
}

TEST_F(EngineTest, CounterOnALabelGroupsThousands) {
  auto* label = engine_.CreateObject("coins")->AddComponent<Text>();
  label->text = "9500";
  TweenCounter(*label, 9500, 10500, 0.5f);
  Step(30);
  EXPECT_EQ(label->text, "10,500");
  // The last argument turns the grouping off, and this run counts downwards; each count takes 30
  // frames.
  TweenCounter(*label, 10500, 10000, 0.5f, false);
  Step(30);
  EXPECT_EQ(label->text, "10000");
}

}  // namespace
}  // namespace engine::testing
