/*
 * Checks a first-in, first-out queue by comparing its contents, read front to back, with lists
 * worked out by hand or kept alongside in a plain vector. One test fills, drains and refills it;
 * the other cycles a fixed set of items and watches that capacity does not grow.
 */
#include "platform/core/fifo_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {
namespace {

std::vector<int> Contents(const FifoQueue<int>& queue) {
  return {queue.begin(), queue.end()};
}

TEST(FifoQueueTest, TakesFromTheFrontInTheOrderGiven) {
  FifoQueue<int> queue;
  EXPECT_TRUE(queue.empty());
  for (int i = 1; i <= 3; ++i) queue.push_back(i);
  EXPECT_EQ(queue.front(), 1);
  EXPECT_EQ(queue.back(), 3);
  queue.pop_front();
  queue.push_back(4);
  EXPECT_EQ(Contents(queue), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(queue.size(), 3u);
  while (!queue.empty()) queue.pop_front();
  queue.push_back(5);
  EXPECT_EQ(Contents(queue), (std::vector<int>{5}));
}

// A pool hands out its front and takes copies back at the end: the queue keeps its room.
TEST(FifoQueueTest, ABoundedQueueThatCyclesKeepsItsRoom) {
  FifoQueue<int> queue;
  for (int i = 0; i < 8; ++i) queue.push_back(i);
  // Taken at the fullest point, eight items. Later rounds pop before they push, so the size does
  // not pass eight again.
  const size_t room = queue.capacity();
  std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
  for (int round = 0; round < 100; ++round) {
    const int taken = queue.front();
    queue.pop_front();
    if (round % 3 == 0) {  // sometimes two out before they come back
      const int second = queue.front();
      queue.pop_front();
      queue.push_back(second);
      // Mirrors the queue: in round 0, second (1) goes back before taken (0), giving 2 to 7, then
      // 1, 0.
      expected.erase(expected.begin() + 1);
      expected.push_back(second);
    }
    queue.push_back(taken);
    expected.erase(expected.begin());
    expected.push_back(taken);
    ASSERT_EQ(Contents(queue), expected) << "round " << round;
    ASSERT_EQ(queue.capacity(), room) << "round " << round;
  }
}

}  // namespace
}  // namespace engine::testing
