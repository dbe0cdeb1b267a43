#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/lru_cache.h"

namespace engine::testing {
namespace {

class LruCacheTest : public ::testing::Test {
 protected:
  std::vector<std::string> released;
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
  EXPECT_EQ(released, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(cache.bytes(), 100u);
}

TEST_F(LruCacheTest, ReplacingOrClearingReleasesEachValueOnce) {
  cache.Insert("a", 1, 10);
  cache.Insert("a", 2, 20);
  EXPECT_EQ(released, (std::vector<std::string>{"a"}));
  EXPECT_EQ(cache.bytes(), 20u);
  EXPECT_EQ(*cache.Find("a"), 2);
  cache.Insert("b", 3, 10);
  cache.Clear();
  EXPECT_EQ(released.size(), 3u);
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace engine::testing
