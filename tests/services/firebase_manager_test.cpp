/*
 * Checks that remote values reach the manager's distance, countdown and level fields, and that
 * step and level events reach analytics. The fixture swaps in fakes for both services before the
 * game boots, then drives the manager through its own methods or through a callback the fake has
 * kept. The last two tests use no fakes: they write remote_config.json into the data folder before
 * booting, so the values travel from disk through the fetch into the same fields. The services or
 * the file must be in place before Boot, because the first frame already starts the fetch.
 */
#include <gtest/gtest.h>

#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/storage/storage.h"
#include "services/fake_services.h"

namespace md::testing {
namespace {

FirebaseManager& Firebase() {
  return *DatabaseControler::instance->firebaseManager;
}

// The lobby with analytics and remote configuration the test controls.
class FirebaseManagerTest : public ::testing::Test {
 protected:
  // The raw pointers are taken before the moves, since the unique_ptrs are empty afterwards. The
  // tests reach the fakes through them while the engine holds the objects. The single frame at the
  // end is the one that starts the fetch.
  void SetUp() override {
    auto config = std::make_unique<FakeRemoteConfig>();
    auto analytics = std::make_unique<FakeAnalytics>();
    remote = config.get();
    events = analytics.get();
    game.engine().SetRemoteConfig(std::move(config));
    game.engine().SetAnalytics(std::move(analytics));
    game.Boot();
    game.StepFrames(1);
  }

  GameHarness game{5};
  FakeRemoteConfig* remote = nullptr;
  FakeAnalytics* events = nullptr;
};

TEST_F(FirebaseManagerTest, TheFirstFrameFetchesWithoutCache) {
  EXPECT_NE(game.LogIndex("Fetching data..."), -1);
  EXPECT_EQ(remote->fetchCacheAges, std::vector<double>{0});
  game.StepFrames(10);
  EXPECT_EQ(remote->fetchCacheAges.size(), 1u) << "once a run";
}

// Each row calls FetchComplete directly, so no frame runs and the countdown can be compared
// exactly.
TEST_F(FirebaseManagerTest, FetchOutcomesSetThePacingOrKeepTheDefaults) {
  using Status = engine::LastFetchStatus;
  const engine::ConfigLong bad{std::nullopt, "not a whole number"};
  struct Case {
    const char* what;
    bool completed;
    Status status;
    engine::ConfigLong distance, level;
    int64_t distanceAfter;
    float timerAfter;
    int levelAfter;
    const char* error;
  };
  // clang-format off
  const Case cases[] = {
      {"both values", true, Status::Success, {120, ""}, {3, ""}, 120, 120, 3, nullptr},
      {"low 32 bits", true, Status::Success, {45, ""}, {(int64_t{1} << 32) + 2, ""}, 45, 45, 2, nullptr},
      {"failed fetch", true, Status::Failure, {120, ""}, {3, ""}, 30, 30, 1, "FetchComplete was unsuccessful\nLastFetchStatus: Failure"},
      {"unfinished", false, Status::Success, {120, ""}, {3, ""}, 30, 30, 1, "Retrieval hasn't finished."},
      {"bad distance", true, Status::Success, bad, {3, ""}, 30, 30, 1, nullptr},
      {"bad level", true, Status::Success, {120, ""}, bad, 120, 30, 1, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    FirebaseManager& f = Firebase();
    // The rows share one manager, so the three fields go back to their starting values first.
    f.distanceTimeAdsRemote = 30;
    f.timeBetweenShowInter = 30;
    f.currentLevelShowInter = 1;
    remote->status = c.status;
    remote->values = {{"DistanceTimeAds", c.distance}, {"CurrentLevelShowAds", c.level}};
    // The search for the error starts at this row's own log entries; otherwise a message from an
    // earlier row could satisfy it.
    const int from = static_cast<int>(game.engine().log.captured().size());
    engine::ServiceTask task;
    task.isCompleted = c.completed;
    f.FetchComplete(task);
    EXPECT_EQ(f.distanceTimeAdsRemote, c.distanceAfter) << c.what;
    EXPECT_EQ(f.timeBetweenShowInter, c.timerAfter) << c.what;
    EXPECT_EQ(f.currentLevelShowInter, c.levelAfter) << c.what;
    if (c.error) {
      EXPECT_NE(game.LogIndex(c.error, from), -1) << c.what;
    }
  }
}

TEST_F(FirebaseManagerTest, StepEventsAreSentOnlyInAFirstSessionAndOnlyUpwards) {
  struct Case {
    bool firstSession;
    std::vector<int> steps;
    std::vector<std::string> sent;
  };
  // Step holds the highest step sent so far, and a step must exceed it to go out. In the last row
  // 7 is sent, 5 is below it and is dropped, and 8 is sent. The repeated 2 in the row above is
  // dropped in the same way.
  const Case cases[] = {
      {false, {1, 2, 3}, {}},
      {true, {1, 2, 2, 3}, {"STEP_1_TT", "STEP_2_TT", "STEP_3_TT"}},
      {true, {7, 5, 8}, {"STEP_7_TT", "STEP_8_TT"}},
  };
  for (const Case& c : cases) {
    Firebase().fristSession = c.firstSession;
    Firebase().Step = 0;
    events->events.clear();
    for (int step : c.steps) Firebase().SendEventStep(step, "TT");
    EXPECT_EQ(events->Names(), c.sent);
  }
  EXPECT_NE(game.LogIndex("STEP_8_TT"), -1) << "a sent step is also logged";
}

TEST_F(FirebaseManagerTest, LevelEventsGoToAnalyticsAndTheLog) {
  events->events.clear();
  Firebase().SendLevelEvent(3, "START");
  Firebase().SentEvent("SHOW_REWARD");
  EXPECT_EQ(events->Names(), (std::vector<std::string>{"LEVEL_3_START", "SHOW_REWARD"}));
  EXPECT_NE(game.LogIndex("LEVEL_3_START"), -1);
}

// The fake still holds the completion callback after the manager has gone. Calling it with a
// successful status must not touch the destroyed object, and activated staying false shows that
// the answer was ignored.
TEST_F(FirebaseManagerTest, AFetchEndingAfterTheManagerIsDestroyedReachesNothing) {
  ASSERT_TRUE(remote->fetchDone);
  game.engine().Destroy(&Firebase().gameObject());
  DatabaseControler::instance->firebaseManager = nullptr;
  game.StepFrames(1);
  remote->status = engine::LastFetchStatus::Success;
  remote->fetchDone(engine::ServiceTask{});
  EXPECT_FALSE(remote->activated);
}

// The real file service behind the facade: hostile files never crash and leave the defaults.
TEST(RemoteConfigFileTest, HostileFilesLeaveTheDefaults) {
  struct Case {
    const char* what;
    std::string content;
    // True when the whole file is refused and the fetch itself reports failure; false when the
    // fetch succeeds but a value in it can't be used as a whole number.
    bool fetchFails;
  };
  const Case cases[] = {
      {"nested", std::string(20000, '[') + std::string(20000, ']'), true},
      {"huge", "{\"DistanceTimeAds\": 5, \"pad\": \"" + std::string(100000, 'x') + "\"}", true},
      {"invalid UTF-8", "{\"DistanceTimeAds\": \"\xff\xfe\", \"CurrentLevelShowAds\": 2}", true},
      {"not an object", "[120, 3]", true},
      {"wrong types", R"({"DistanceTimeAds": 12.5, "CurrentLevelShowAds": 2})", false},
      {"nested value", R"({"DistanceTimeAds": {"value": 120}, "CurrentLevelShowAds": 2})", false},
  };
  for (const Case& c : cases) {
    GameHarness game(3);
    ASSERT_TRUE(engine::Storage::WriteAtomic(game.dataFolder() + "/remote_config.json", c.content));
    game.Boot();
    game.StepSeconds(2);
    const FirebaseManager& f = Firebase();
    EXPECT_EQ(f.distanceTimeAdsRemote, 30) << c.what;
    // The countdown has been running since boot, so it can be below 30 but must not have been
    // restarted higher.
    EXPECT_LE(f.timeBetweenShowInter, 30) << c.what << ": still the first countdown";
    EXPECT_EQ(f.currentLevelShowInter, 1) << c.what;
    EXPECT_EQ(game.LogIndex("LastFetchStatus: Failure") != -1, c.fetchFails) << c.what;
  }
}

TEST(RemoteConfigFileTest, AGoodFileSetsThePacingAfterAShortDelay) {
  GameHarness game(3);
  ASSERT_TRUE(engine::Storage::WriteAtomic(game.dataFolder() + "/remote_config.json",
                                           R"({"DistanceTimeAds": "120", "CurrentLevelShowAds": 3})"));
  game.Boot();
  game.StepFrames(2);
  EXPECT_EQ(Firebase().distanceTimeAdsRemote, 30) << "the answer takes a moment";
  game.StepSeconds(2);
  EXPECT_EQ(Firebase().distanceTimeAdsRemote, 120);
  // A countdown still running from 30 could not read above 100, so this value proves a restart
  // from 120, with room for the time already run off.
  EXPECT_GT(Firebase().timeBetweenShowInter, 100) << "the countdown starts again at the new distance";
  EXPECT_EQ(Firebase().currentLevelShowInter, 3);
}

}  // namespace
}  // namespace md::testing
