/*
 * Tests how LruCache keeps to a byte budget and how it and NameTable reuse the nodes of removed
 * entries. Inserting and finding mark an entry as used in the current frame; trimming waits for
 * EndFrame, which drops unused entries, oldest first, while the total is over budget. A callback
 * records each released key, so the tests can check both what went and in which order. Byte counts
 * are the sizes passed to Insert, not the real size of the int values.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/lru_cache.h"

namespace engine::testing {
namespace {

class LruCacheTest : public ::testing::Test {
 protected:
  std::vector<std::string> released;
  // The budget is 100 bytes. The callback writes to released, which is declared first so that it
  // is destroyed after the cache and outlives the callback.
  LruCache<int> cache{100, [this](const std::string& key, int&) { released.push_back(key); }};
};

TEST_F(LruCacheTest, TrimsTheLeastRecentlyUsedAtTheEndOfAFrame) {
  cache.Insert("a", 1, 40);
  cache.EndFrame();
  cache.Insert("b", 2, 40);
  cache.EndFrame();
  ASSERT_NE(cache.Find("a"), nullptr);  // a is now the more recent
  cache.Insert("c", 3, 40);
  EXPECT_EQ(cache.bytes(), 120u);
  EXPECT_TRUE(released.empty()) << "nothing goes before the frame ends";
  cache.EndFrame();
  // Dropping b alone brings 120 down to 80, within the budget, so a and c stay.
  EXPECT_EQ(released, (std::vector<std::string>{"b"}));
  EXPECT_EQ(cache.bytes(), 80u);
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(*cache.Find("c"), 3);
}

TEST_F(LruCacheTest, KeepsWhatTheFrameUsedEvenPastTheBudget) {
  for (int i = 0; i < 5; ++i) cache.Insert(std::to_string(i), i, 50);
  cache.EndFrame();
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(cache.bytes(), 250u);
  ASSERT_NE(cache.Find("4"), nullptr);
  cache.EndFrame();  // the next frame used only one: the rest go, oldest first
  // Three releases of 50 take 250 to exactly 100. That is not over the budget, so 3 stays although
  // this frame did not use it.
  EXPECT_EQ(released, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(cache.bytes(), 100u);
}

TEST_F(LruCacheTest, LetsGoOfAtMostItsAllowanceAFrameUnlessFarPastTheBudget) {
  cache.SetReleasePerFrame(40);
  for (int i = 0; i < 6; ++i) cache.Insert(std::to_string(i), i, 40);
  // The total of 240 is already past twice the budget, but every entry was used in this frame, so
  // none may go.
  cache.EndFrame();
  cache.Insert("new", 6, 40);
  cache.EndFrame();
  EXPECT_EQ(released, (std::vector<std::string>{"0", "1"})) << "from 280 down to twice the budget";
  EXPECT_EQ(cache.bytes(), 200u);
  // Below twice the budget each frame releases one 40-byte entry: 200 to 160, 120, then 80. At 120
  // another still goes; at 80 trimming stops, leaving 5 and new.
  const std::vector<size_t> bytes = {160, 120, 80, 80};  // one allowance a frame, down to the budget
  for (size_t frame = 0; frame < bytes.size(); ++frame) {
    cache.EndFrame();
    EXPECT_EQ(cache.bytes(), bytes[frame]) << frame;
  }
  EXPECT_EQ(released, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST_F(LruCacheTest, ReplacingOrClearingReleasesEachValueOnce) {
  cache.Insert("a", 1, 10);
  cache.Insert("a", 2, 20);
  // Inserting under an existing key releases the old value, and its 10 bytes leave the total.
  EXPECT_EQ(released, (std::vector<std::string>{"a"}));
  EXPECT_EQ(cache.bytes(), 20u);
  EXPECT_EQ(*cache.Find("a"), 2);
  cache.Insert("b", 3, 10);
  cache.Clear();
  EXPECT_EQ(released.size(), 3u);
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST_F(LruCacheTest, ValuesThatGoLeaveTheirNodesForTheNextOnes) {
  cache.Reserve(2);
  EXPECT_EQ(cache.spareNodes(), 2u);
  cache.Insert("a", 1, 60);
  cache.Insert("b", 2, 60);
  EXPECT_EQ(cache.spareNodes(), 0u);
  // Both entries were used in this frame, so 120 bytes survive its end; only the next EndFrame may
  // trim.
  cache.EndFrame();
  cache.EndFrame();  // over the budget, nothing used: the older goes
  EXPECT_EQ(released, (std::vector<std::string>{"a"}));
  EXPECT_EQ(cache.spareNodes(), 1u);
  // An explicit Erase runs the release callback too and hands the node back to the spares.
  cache.Erase("b");
  EXPECT_EQ(released, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cache.spareNodes(), 2u);
  EXPECT_EQ(cache.count(), 0u);
  // The kept nodes carry the new names and values, and the old ones are gone for good.
  const std::string longName(100, 'x');
  cache.Insert(longName, 3, 10);
  cache.Insert("c", 4, 10);
  EXPECT_EQ(cache.spareNodes(), 0u);
  EXPECT_EQ(cache.Find("a"), nullptr);
  EXPECT_EQ(cache.Find("b"), nullptr);
  ASSERT_NE(cache.Find(longName), nullptr);
  EXPECT_EQ(*cache.Find(longName), 3);
  EXPECT_EQ(*cache.Find("c"), 4);
  cache.Erase("c");
  EXPECT_EQ(cache.spareNodes(), 1u);
  EXPECT_EQ(released.back(), "c");
  EXPECT_EQ(cache.bytes(), 10u);
}

TEST(NameTableTest, RemovedNamesLeaveTheirNodesAndNothingBehind) {
  NameTable<int> table;
  table.Reserve(3);
  table["one"] = 1;
  table["two"] = 2;
  table["three"] = 3;
  // Removes the odd values, one and three, leaving two nodes for the names added below.
  table.EraseIf([](const std::string&, int& value) { return value % 2 == 1; });
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.Find("one"), nullptr);
  EXPECT_EQ(table.Find("three"), nullptr);
  ASSERT_NE(table.Find(std::string_view("two")), nullptr);
  EXPECT_EQ(*table.Find("two"), 2);
  // A reused node starts from a default value.
  EXPECT_EQ(table["four"], 0);
  EXPECT_EQ(table["five"], 0);
  EXPECT_TRUE(table.Erase("two"));
  EXPECT_FALSE(table.Erase("two"));
  int sum = 0;
  // Adding name lengths to values makes a leftover entry or an old value change the sum: 4 + 4 + 0
  // + 0.
  for (const auto& [name, value] : table) sum += value + static_cast<int>(name.size());
  EXPECT_EQ(sum, 8);  // "four" and "five", both 0
}

}  // namespace
}  // namespace engine::testing
