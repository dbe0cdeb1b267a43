#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "data/database_json.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "services/nofity_panel.h"

namespace md::testing {
namespace {

Database& Save() {
  return DatabaseControler::instance->Database;
}
JsonConverter& Store() {
  return *DatabaseControler::instance->jsonConverter;
}

// A disk as slow (or as stuck) as a test wants it, which notes where each write ran. Its first
// write can be held until the test lets it go.
class SlowDisk {
 public:
  explicit SlowDisk(std::chrono::milliseconds delay = {}, bool holdFirst = false)
      : delay_(delay), holding_(holdFirst) {
    Store().SetWriter([this](const std::string& path, std::string_view text, std::string* error) {
      std::unique_lock lock(mutex_);
      written_.emplace_back(text);
      threads_.push_back(std::this_thread::get_id());
      entered_.notify_all();
      // Bounded, so that a writer on the main thread (which nobody can let go) still ends.
      changed_.wait_for(lock, std::chrono::seconds(1), [this] { return !holding_; });
      holding_ = false;
      lock.unlock();
      std::this_thread::sleep_for(delay_);
      if (failing) {
        *error = "the disk refused";
        return false;
      }
      return engine::Storage::WriteAtomic(path, text, error);
    });
  }
  ~SlowDisk() { Store().SetWriter(nullptr); }
  void WaitUntilWriting() {
    std::unique_lock lock(mutex_);
    entered_.wait_for(lock, std::chrono::seconds(1), [this] { return !written_.empty(); });
  }
  void LetGo() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }
  // Read once the writer is settled.
  const std::vector<std::string>& written() const { return written_; }
  const std::vector<std::thread::id>& threads() const { return threads_; }
  bool failing = false;

 private:
  std::mutex mutex_;
  std::condition_variable entered_, changed_;
  std::chrono::milliseconds delay_;
  bool holding_;
  std::vector<std::string> written_;
  std::vector<std::thread::id> threads_;
};

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    game.StepSeconds(2.5);
    game.SettleSave();
  }
  std::string OnDisk() { return engine::Storage::ReadAll(game.SavePath()).text.value_or(""); }
  std::string Records() { return DatabaseJson::ToCompactJson(Save()); }
  void AddCoins(int coins) { Save().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, coins); }

  GameHarness game{12};
};

// The frame of a change hands it over and goes on; the disk's time is spent elsewhere.
TEST_F(SaveWriterTest, NoWriteRunsOnTheMainThread) {
  SlowDisk disk;
  AddCoins(5);
  game.SettleSave();
  ASSERT_EQ(disk.threads().size(), 1u);
  EXPECT_NE(disk.threads().front(), std::this_thread::get_id());
  EXPECT_EQ(OnDisk(), Records());
}

// However slow the disk, what the player sees is in the file 0.2 s of the clock after it changed, and
// at once when the app is left or ends, with nothing else asking for it.
TEST_F(SaveWriterTest, WhatThePlayerSeesIsOnDiskWithinTheDeadlineAndAtPauseAndQuit) {
  SlowDisk disk(std::chrono::milliseconds(30));
  AddCoins(7);
  const int frames = static_cast<int>(JsonConverter::kOnDiskWithin * 60 + 0.5);
  game.StepFrames(frames);
  EXPECT_EQ(OnDisk(), Records()) << "after " << frames << " frames";
  AddCoins(7);
  game.engine().ApplicationPause(true);
  EXPECT_EQ(OnDisk(), Records()) << "as the player leaves";
  game.engine().ApplicationPause(false);
  AddCoins(7);
  game.engine().ApplicationQuit();
  EXPECT_EQ(OnDisk(), Records()) << "as the game ends";
}

// Changes made while a write is under way replace each other: the disk gets the newest only, and
// never the bytes it already holds.
TEST_F(SaveWriterTest, ChangesDuringAWriteCoalesceIntoTheNewestAndSameBytesAreNotWrittenAgain) {
  const struct Case {
    const char* name;
    std::vector<int> coinsWhileWriting;  // each a change of its own while the first write is held
    size_t writes;
  } cases[] = {
      {"three changes", {1, 2, 3}, 2},
      {"back to what is being written", {1, -1}, 1},
      {"nothing", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlowDisk disk({}, true);
    AddCoins(10);
    const std::string first = Records();
    disk.WaitUntilWriting();
    for (const int coins : c.coinsWhileWriting) AddCoins(coins);
    disk.LetGo();
    game.SettleSave();
    ASSERT_EQ(disk.written().size(), c.writes);
    EXPECT_EQ(disk.written().front(), first);
    EXPECT_EQ(disk.written().back(), Records());
    EXPECT_EQ(OnDisk(), Records());
  }
}

// The game hears of a failed write at the deadline's frame, however long the disk took to refuse, so
// a seed plays the same frames on any disk; the run's end tells whether its last write failed.
TEST(SaveWriterFailure, IsHeardAtTheSameFrameOnAnyDiskAndTheEndKnowsTheLastWrite) {
  std::vector<int> heardAt;
  for (const int delay : {0, 40}) {
    SCOPED_TRACE(delay);
    GameHarness run(12);
    run.Boot();
    run.StepSeconds(2.5);
    run.SettleSave();
    SlowDisk disk{std::chrono::milliseconds(delay)};
    disk.failing = true;
    Save().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, 3);
    int frames = 0;
    while (run.LogIndex("cannot write the save") == -1 && frames < 60) {
      run.StepFrames(1);
      ++frames;
    }
    heardAt.push_back(frames);
    run.engine().ApplicationQuit();
    EXPECT_TRUE(Store().lastWriteFailed());
    disk.failing = false;
    Save().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, 3);
    run.engine().ApplicationQuit();
    EXPECT_FALSE(Store().lastWriteFailed());
  }
  EXPECT_EQ(heardAt[0], heardAt[1]);
  EXPECT_LE(heardAt[0], static_cast<int>(JsonConverter::kOnDiskWithin * 60 + 1));
}

}  // namespace
}  // namespace md::testing
