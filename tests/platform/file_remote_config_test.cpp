/*
 * Tests the remote configuration client that reads its values from a local JSON file. Values go
 * through two stages: a fetch reads and judges the file while frames are stepped, and an
 * activation makes the fetched values the ones GetLong answers from. The tests write a file, step
 * the engine's clock by hand and then look at the task, the status, the log or the value. Later
 * tests leave the fixture to cover the shipped file, the choice between two folders and an engine
 * destroyed in the middle of a fetch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "harness/game_harness.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"
#include "platform/services/file_remote_config.h"

namespace engine::testing {
namespace {

constexpr double kStep = 1.0 / 60.0;

// An engine whose remote configuration reads `remote_config.json` in a fresh data folder.
class RemoteConfigTest : public ::testing::Test {
 protected:
  RemoteConfigTest() {
    EngineConfig config;
    config.dataFolder = folder_.path();
    config.logToStderr = false;
    engine_ = std::make_unique<Engine>(backend_, config);
    // Capture has to be on before a test fetches, since log.Contains is how the tests tell one
    // reason for failure from another.
    engine_->log.SetCapture(true);
    engine_->Frame(kStep);
  }
  std::string File() const { return folder_.File("remote_config.json"); }
  // ASSERT_TRUE returns from this function only; a test whose write fails is marked as failed but
  // still runs on.
  void Write(const std::string& content) { ASSERT_TRUE(Storage::WriteAtomic(File(), content)); }
  RemoteConfigClient& config() { return engine_->remoteConfig(); }
  void StepSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number doesn't lose
    // one: 0.5 s is 30 frames, 0.1 s is 6.
    for (long i = 0; i < static_cast<long>(seconds / kStep + 0.5); ++i) engine_->Frame(kStep);
  }
  // Fetches and activates; the task each step handed back.
  std::pair<std::optional<ServiceTask>, std::optional<ServiceTask>> FetchAndActivate() {
    // Both stay empty if their callback doesn't come within the frames stepped here, so callers
    // assert on them before reading the task.
    std::optional<ServiceTask> fetched, activated;
    config().FetchAsync(0, [&](const ServiceTask& task) { fetched = task; });
    // One second is 60 frames, well past the point between 30 and 42 frames where
    // FetchJudgesTheFile expects a fetch to finish.
    StepSeconds(1);
    config().ActivateAsync([&](const ServiceTask& task) { activated = task; });
    StepSeconds(0.1);
    return {fetched, activated};
  }

  // Members are destroyed in reverse order, so the engine goes first, while its backend and data
  // folder still exist. Keep engine_ last.
  md::testing::TempFolder folder_;
  HeadlessBackend backend_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(RemoteConfigTest, FetchJudgesTheFile) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    LastFetchStatus status;
    const char* logged;
  };
  // A valid object of 65,546 bytes, 10 over the limit of 65,536, so that size is the only reason
  // to refuse it.
  const std::string big = "{\"pad\":\"" + std::string(64 * 1024, 'x') + "\"}";
  // The root here is an array too, yet the expected message is about depth, so depth must be
  // judged before the kind of root.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  // The object and its 30 arrays make 31 levels, which must already be too many. The case with 40
  // brackets inside a string must pass, so a plain count of brackets would not do.
  const std::string deepObject = "{\"a\":" + std::string(30, '[') + std::string(30, ']') + "}";
  // clang-format off
  const Case cases[] = {
      {"missing", std::nullopt, LastFetchStatus::Failure, "missing"},
      {"not JSON", "DistanceTimeAds=120", LastFetchStatus::Failure, "not valid JSON"},
      {"an array", "[1, 2]", LastFetchStatus::Failure, "does not hold a JSON object"},
      {"over 64 KiB", big, LastFetchStatus::Failure, "larger than 64 KiB"},
      {"nested deep", deep, LastFetchStatus::Failure, "nested too deeply"},
      {"an object nested deep", deepObject, LastFetchStatus::Failure, "nested too deeply"},
      {"invalid UTF-8", "{\"DistanceTimeAds\": \"12\xff\"}", LastFetchStatus::Failure, "not valid JSON"},
      {"brackets inside strings", "{\"a\": \"" + std::string(40, '[') + "\"}", LastFetchStatus::Success, "fetched 1 values"},
      {"good", R"({"DistanceTimeAds": 120, "CurrentLevelShowAds": "3"})", LastFetchStatus::Success, "fetched 2 values"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file of the previous case must not serve the "missing" case. Removing a file that isn't
    // there is no error.
    std::filesystem::remove(File());
    if (c.content) Write(*c.content);
    // A new client for each case starts at Pending again; the fixture's engine only supplies the
    // frames and the log.
    auto remote = MakeFileRemoteConfig(*engine_, {});
    EXPECT_EQ(remote->lastFetchStatus(), LastFetchStatus::Pending);
    std::optional<ServiceTask> task;
    remote->FetchAsync(0, [&](const ServiceTask& t) { task = t; });
    StepSeconds(0.5);
    EXPECT_FALSE(task) << "the fetch takes a moment";
    EXPECT_EQ(remote->lastFetchStatus(), LastFetchStatus::Pending);
    StepSeconds(0.2);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->isCompleted);
    EXPECT_EQ(task->isFaulted, c.status == LastFetchStatus::Failure);
    EXPECT_EQ(remote->lastFetchStatus(), c.status);
    EXPECT_TRUE(engine_->log.Contains(c.logged));
    // Without this a message from an earlier case could satisfy a later one: two cases in the
    // table expect "nested too deeply".
    engine_->log.ClearCaptured();
  }
}

TEST_F(RemoteConfigTest, AFolderInPlaceOfTheFileFailsTheFetch) {
  // The path exists but is a directory, so a check for existence alone would let it through to the
  // read.
  std::filesystem::create_directory(File());
  const auto [fetched, activated] = FetchAndActivate();
  ASSERT_TRUE(fetched);
  EXPECT_EQ(config().lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_TRUE(engine_->log.Contains("not a regular file"));
}

TEST_F(RemoteConfigTest, GetLongReadsWholeNumbersAndNamesTheKeyOtherwise) {
  Write(R"({"int": 42, "negative": -7, "text": "123", "plus": "+5", "minusText": "-9",
            "max": "9223372036854775807", "min": "-9223372036854775808", "float": 12.5, "floatWhole": 12.0,
            "bool": true, "null": null, "array": [1], "object": {}, "junk": "12abc", "empty": "",
            "spaced": " 5", "plusMinus": "+-1", "tooBigText": "9223372036854775808",
            "tooBig": 9223372036854775808, "huge": 1e30})");
  // Writing the file isn't enough: before the first activation GetLong reports an error even for a
  // key that the file holds.
  EXPECT_TRUE(config().GetLong("int").error.find("nothing activated") != std::string::npos);
  const auto [fetched, activated] = FetchAndActivate();
  ASSERT_TRUE(fetched && activated);
  struct Case {
    const char* key;
    std::optional<int64_t> value;
  };
  // Accepted are JSON integers and strings that are wholly a decimal number with at most one sign,
  // up to both ends of int64_t. A fraction is refused even when it is zero, as in 12.0, and
  // 9223372036854775808 is one past the maximum, so it fails as text and as a number.
  const Case cases[] = {
      {"int", 42},
      {"negative", -7},
      {"text", 123},
      {"plus", 5},
      {"minusText", -9},
      {"max", INT64_MAX},
      {"min", INT64_MIN},
      {"float", std::nullopt},
      {"floatWhole", std::nullopt},
      {"bool", std::nullopt},
      {"null", std::nullopt},
      {"array", std::nullopt},
      {"object", std::nullopt},
      {"junk", std::nullopt},
      {"empty", std::nullopt},
      {"spaced", std::nullopt},
      {"plusMinus", std::nullopt},
      {"tooBigText", std::nullopt},
      {"tooBig", std::nullopt},
      {"huge", std::nullopt},
      {"missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const ConfigLong read = config().GetLong(c.key);
    EXPECT_EQ(read.value, c.value);
    // Value and error exclude each other: the error is empty exactly when there is a value.
    EXPECT_EQ(read.error.empty(), c.value.has_value());
    if (!c.value) {
      EXPECT_NE(read.error.find(std::string("\"") + c.key + "\""), std::string::npos) << read.error;
    }
  }
}

TEST_F(RemoteConfigTest, FetchedValuesWaitForActivation) {
  Write(R"({"DistanceTimeAds": 120})");
  const auto [fetched, activated] = FetchAndActivate();
  EXPECT_EQ(config().GetLong("DistanceTimeAds").value, 120);
  Write(R"({"DistanceTimeAds": 45})");
  config().FetchAsync(0, [](const ServiceTask&) {});
  StepSeconds(1);
  EXPECT_EQ(config().GetLong("DistanceTimeAds").value, 120) << "fetched, not yet active";
  // No frame runs between this call and the read below, so the values must change inside the call
  // itself, whenever its callback comes.
  config().ActivateAsync([](const ServiceTask&) {});
  EXPECT_EQ(config().GetLong("DistanceTimeAds").value, 45);
}

TEST_F(RemoteConfigTest, RecentValuesAnswerAFetchWithinTheCacheAge) {
  Write(R"({"DistanceTimeAds": 120})");
  FetchAndActivate();
  Write(R"({"DistanceTimeAds": 45})");
  bool done = false;
  // The last fetch was about a second ago on the engine's clock, well within 3600 s, so the
  // callback still comes but the rewritten file goes unread. An age of 0, as in the other tests,
  // would have brought in 45.
  config().FetchAsync(3600, [&](const ServiceTask&) { done = true; });
  StepSeconds(1);
  ASSERT_TRUE(done);
  config().ActivateAsync([](const ServiceTask&) {});
  EXPECT_EQ(config().GetLong("DistanceTimeAds").value, 120);
}

// Without a file of the player's own, the stand-in serves what the game ships; the player's file,
// once there, takes its place.
TEST(RemoteConfigShippedTest, TheShippedValuesServeUntilTheDataFolderHasAFile) {
  md::testing::TempFolder data, content;
  std::filesystem::create_directories(content.File("config"));
  ASSERT_TRUE(
      Storage::WriteAtomic(content.File("config/remote_config.json"), R"({"DistanceTimeAds": "120"})"));
  HeadlessBackend backend;
  EngineConfig config;
  config.dataFolder = data.path();
  config.contentFolder = content.path();
  config.logToStderr = false;
  Engine engine(backend, config);
  engine.Frame(kStep);
  // Sixty frames let the fetch finish. A value that can't be read becomes -1, which matches
  // neither expected number.
  const auto fetch = [&engine] {
    engine.remoteConfig().FetchAsync(0, [](const ServiceTask&) {});
    for (int i = 0; i < 60; ++i) engine.Frame(kStep);
    engine.remoteConfig().ActivateAsync([](const ServiceTask&) {});
    engine.Frame(kStep);
    return engine.remoteConfig().GetLong("DistanceTimeAds").value.value_or(-1);
  };
  EXPECT_EQ(fetch(), 120);
  // Written while the engine is already running, so the choice between the two folders has to be
  // made at each fetch and not once at start-up.
  ASSERT_TRUE(Storage::WriteAtomic(data.File("remote_config.json"), R"({"DistanceTimeAds": 45})"));
  EXPECT_EQ(fetch(), 45);
}

TEST(RemoteConfigShippedTest, TheGameShipsPacingThatSparesTheFirstFights) {
  const RemoteConfigRead read =
      ReadRemoteConfigFile(std::string(MD_SOURCE_CONTENT_DIR) + "/config/remote_config.json");
  ASSERT_TRUE(read.ok) << read.message;
  // A missing or unreadable key counts as 0 and so fails the bound, just as too small a number
  // does.
  EXPECT_GE(ReadConfigLong(read.values, "DistanceTimeAds").value.value_or(0), 120)
      << "at most one interstitial in two minutes";
  EXPECT_GE(ReadConfigLong(read.values, "CurrentLevelShowAds").value.value_or(0), 5)
      << "none before the fifth won fight";
}

TEST(RemoteConfigLifetimeTest, DestroyingTheEngineMidFetchJoinsTheWorker) {
  md::testing::TempFolder folder;
  HeadlessBackend backend;
  EngineConfig config;
  config.dataFolder = folder.path();
  config.logToStderr = false;
  config.services.remoteConfigFile = folder.File("custom.json");
  ASSERT_TRUE(Storage::WriteAtomic(config.services.remoteConfigFile, R"({"a": 1})"));
  bool called = false;
  {
    Engine engine(backend, config);
    engine.Frame(kStep);
    // No frame follows, so the fetch is still pending when the scope ends. The callback refers to
    // a local declared outside that scope, and it must not be called while the engine is torn
    // down.
    engine.remoteConfig().FetchAsync(0, [&](const ServiceTask&) { called = true; });
  }
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine::testing
