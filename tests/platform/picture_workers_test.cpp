#include "platform/backend/sdl/picture_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Every job runs once and hands back its picture; never more at once than the threads asked for.
TEST(PictureWorkersTest, RunsEveryJobWithAtMostItsThreadsAtOnce) {
  std::atomic<int> running = 0, most = 0;
  std::vector<SDL_Surface*> made;
  std::vector<std::future<SDL_Surface*>> results;
  {
    PictureWorkers workers(2);
    for (int i = 0; i < 8; ++i)
      results.push_back(workers.Run([&] {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        --running;
        return surface;
      }));
  }  // the destructor lets queued jobs finish
  for (auto& result : results) {
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    SDL_Surface* surface = result.get();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(std::count(made.begin(), made.end(), surface), 0);
    made.push_back(surface);
  }
  EXPECT_LE(most.load(), 2);
  for (SDL_Surface* surface : made) SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace engine
