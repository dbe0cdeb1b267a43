#include "platform/backend/sdl/picture_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::atomic<int> running = 0, most = 0, made = 0;
std::atomic<bool> hold = false;

// A picture of the size asked, after a short while; counts how many are made at once.
SDL_Surface* SlowPicture(const PictureRequest& request) {
  const int now = ++running;
  int seen = most.load();
  while (now > seen && !most.compare_exchange_weak(seen, now)) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  while (hold) std::this_thread::yield();
  ++made;
  --running;
  if (request.trimOnly) return nullptr;
  return SDL_CreateRGBSurfaceWithFormat(0, request.width, request.height, 32, SDL_PIXELFORMAT_ARGB8888);
}

PictureRequest Sized(int width) {
  PictureRequest request;
  request.file = "art/x.svg";
  request.svg = true;
  request.width = width;
  request.height = 4;
  return request;
}

// Every job runs once and hands back its own picture; never more at once than the threads asked for.
TEST(PictureWorkersTest, RunsEveryJobWithAtMostItsThreadsAtOnce) {
  running = most = made = 0;
  std::vector<SDL_Surface*> results;
  {
    PictureWorkers workers(2, &SlowPicture);
    std::vector<int> slots;
    for (int i = 1; i <= 8; ++i) slots.push_back(workers.Run(Sized(i)));
    for (size_t i = 0; i < slots.size(); ++i) {
      ASSERT_GE(slots[i], 0);
      SDL_Surface* surface = workers.Take(slots[i]);
      ASSERT_NE(surface, nullptr);
      EXPECT_EQ(surface->w, static_cast<int>(i) + 1) << "the picture of that request";
      EXPECT_EQ(std::count(results.begin(), results.end(), surface), 0);
      results.push_back(surface);
    }
    EXPECT_EQ(workers.busySlots(), 0) << "taking a picture frees its slot";
  }
  EXPECT_EQ(made.load(), 8);
  EXPECT_LE(most.load(), 2);
  for (SDL_Surface* surface : results) SDL_FreeSurface(surface);
}

// With every slot busy a request is refused (the painter asks again later); a detached job frees
// its slot by itself, and the destructor finishes queued jobs and frees pictures nobody took.
TEST(PictureWorkersTest, RefusesWhenEverySlotIsBusyAndDetachedJobsFreeTheirSlots) {
  running = most = made = 0;
  {
    PictureWorkers workers(1, &SlowPicture);
    hold = true;
    for (int i = 0; i < PictureWorkers::kSlots; ++i) ASSERT_GE(workers.Run(Sized(1)), 0);
    EXPECT_EQ(workers.Run(Sized(1)), -1);
    EXPECT_FALSE(workers.RunDetached(Sized(1)));
    hold = false;
    SDL_FreeSurface(workers.Take(0));
    PictureRequest trim;
    trim.trimOnly = true;
    EXPECT_TRUE(workers.RunDetached(trim));
  }
  EXPECT_EQ(made.load(), PictureWorkers::kSlots + 1);
}

}  // namespace
}  // namespace engine
