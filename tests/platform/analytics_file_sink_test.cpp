/*
 * Checks how analytics events become JSON lines and how those lines reach the disk. The line tests
 * compare formatted text with literals and with what nlohmann's own writer gives for the same
 * data. The file tests log events in a temporary data folder and read analytics.jsonl back, across
 * two runs, across rotated files and when the file cannot be opened. Failures show up as captured
 * log lines, so capture has to be on before the events are logged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine_fixture.h"
#include "harness/game_harness.h"
#include "platform/services/analytics_file_sink.h"

namespace engine::testing {
namespace {

// A file that cannot be read gives an empty list, just as an empty file does. The newline that
// ends the last line adds no empty entry, so the size is the number of events.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(Storage::ReadAll(path).text.value_or(""));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int ErrorLines(const Log& log) {
  int count = 0;
  for (const auto& line : log.captured()) count += line.level == Log::Level::Error;
  return count;
}

// Without parameters the params key is left out altogether. In the last case the lone byte FF and
// the cut-off sequence C3 are not valid UTF-8; one U+FFFD, written EF BF BD, replaces each.
TEST(AnalyticsLineTest, KeepsParameterOrderAndOmitsEmptyParameters) {
  struct Case {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    std::string expected;
  };
  // clang-format off
  const Case cases[] = {
      {"LEVEL_1_START", {}, R"({"time":2.5,"name":"LEVEL_1_START"})"},
      {"ad_max", {{"ad_platform", std::string("Local")}, {"value", 0.0125}, {"ad_format", std::string("INTER")}}, R"({"time":2.5,"name":"ad_max","params":{"ad_platform":"Local","value":0.0125,"ad_format":"INTER"}})"},
      {"bad\xff", {{"text", std::string("caf\xc3")}}, "{\"time\":2.5,\"name\":\"bad\xEF\xBF\xBD\",\"params\":{\"text\":\"caf\xEF\xBF\xBD\"}}"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string line = AnalyticsFileSink::FormatLine(2.5, c.name, c.parameters);
    EXPECT_EQ(line, c.expected);
    // With exceptions off, the parser returns a discarded value for bad text, so a broken line
    // fails here instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << "valid JSON and UTF-8";
  }
}

// The line is put together by hand into a reused buffer; it must read exactly as the library writes it.
TEST(AnalyticsLineTest, ReadsAsTheLibraryWritesIt) {
  struct Case {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
  };
  // JSON has no form for these; the library writes null, and so must the sink.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const Case cases[] = {
      {"plain", {{"text", std::string("Lumen Exchange")}, {"value", 0.0}, {"minus zero", -0.0}}},
      {"quote\"back\\slash", {{"tab\there", std::string("line\nbreak\x01\x1f\x7f")}}},
      {"numbers", {{"a", 1e300}, {"b", 1e-7}, {"c", 12345678901234567.0}, {"d", 0.1}, {"e", 1e15}, {"f", 1e16}, {"g", -2.5e-5}}},
      {"not finite", {{"nan", nan}, {"inf", inf}, {"-inf", -inf}}},
      {"utf-8 \xc3\xa9 and bad \xe2\x82", {{"\xff", std::string("ok")}}},
      {"repeated", {{"a", 1.0}, {"b", std::string("x")}, {"a", std::string("last")}}},
  };
  // clang-format on
  for (const double time : {0.0, 2.5, 1234.0625}) {
    for (const Case& c : cases) {
      // The ordered type keeps keys as inserted; plain json would sort name before time.
      nlohmann::ordered_json expected;
      expected["time"] = time;
      expected["name"] = c.name;
      if (!c.parameters.empty()) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        // Assigning by name lets a repeated parameter overwrite the earlier value in its old
        // place: a, b, a becomes {"a":"last","b":"x"}.
        for (const AnalyticsParameter& p : c.parameters)
          std::visit([&](const auto& value) { params[p.name] = value; }, p.value);
        expected["params"] = params;
      }
      // The buffer starts with text in it, since AppendLine has to add to it and not clear it.
      std::string line = "kept ";
      AnalyticsFileSink::AppendLine(line, time, c.name, c.parameters);
      // The replace handler is needed because the default one throws on bytes that are not UTF-8.
      EXPECT_EQ(line,
                "kept " + expected.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
          << c.name;
    }
  }
}

TEST(AnalyticsFileTest, AppendsOneLinePerEventAtGameTime) {
  md::testing::TempFolder folder;
  HeadlessBackend backend;
  EngineConfig config;
  config.dataFolder = folder.path();
  config.logToStderr = false;
  {
    Engine engine(backend, config);
    engine.Frame(0.5);
    engine.analytics().LogEvent("first");
    engine.clock.timeScale = 0.5f;
    engine.Frame(0.25);
    engine.analytics().LogEvent("second", {{"value", 1.5}});
    // Each line is flushed as it is written.
    EXPECT_EQ(Lines(folder.File("analytics.jsonl")).size(), 2u);
  }
  {
    Engine engine(backend, config);  // the next run appends
    engine.analytics().LogEvent("third");
  }
  const auto lines = Lines(folder.File("analytics.jsonl"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[1])["time"], 0.125) << "game seconds: the step at half speed";
  EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "third");
}

// The file moves aside each time it reaches its limit, counting what an earlier run left; what is
// kept is the latest events, whole, in order and without a gap.
TEST(AnalyticsFileTest, GrowsNoFurtherThanItsLimitAcrossRuns) {
  md::testing::TempFolder folder;
  HeadlessBackend backend;
  EngineConfig config;
  config.dataFolder = folder.path();
  config.logToStderr = false;
  // At time 0.0 a line like {"time":0.0,"name":"event_0_0","params":{"i":0.0}} takes 50 bytes and
  // a newline. Three make 153 bytes and a fourth would make 204, so three files hold at most 9 of
  // the 14 events.
  const RotatingFile::Limits limits{.maxBytes = 200, .keptOldFiles = 2};
  std::vector<std::string> written;
  for (const int run : {0, 1}) {
    Engine engine(backend, config);
    AnalyticsFileSink sink(engine, limits);
    for (int i = 0; i < (run == 0 ? 10 : 4); ++i) {  // the second run starts on a file partly full
      written.push_back("event_" + std::to_string(run) + "_" + std::to_string(i));
      sink.LogEvent(written.back(), {{"i", static_cast<double>(i)}});
    }
  }
  std::vector<std::string> kept;
  // From oldest file to newest, so that kept ends up in the order of writing.
  for (const char* suffix : {".2", ".1", ""}) {
    const std::string path = folder.File(std::string("analytics.jsonl") + suffix);
    EXPECT_LE(Storage::ReadAll(path).text.value_or("").size(), limits.maxBytes) << suffix;
    for (const std::string& line : Lines(path)) kept.push_back(nlohmann::json::parse(line)["name"]);
  }
  EXPECT_FALSE(Storage::Exists(folder.File("analytics.jsonl.3")));
  // Also guards the comparison below, which reads as many names from written as kept holds.
  ASSERT_LT(kept.size(), written.size()) << "the oldest events are dropped";
  EXPECT_TRUE(std::equal(kept.rbegin(), kept.rend(), written.rbegin()));
}

TEST_F(EngineTest, AnalyticsWithoutADataFolderWritesNothingQuietly) {
  engine_.log.SetCapture(true);
  engine_.analytics().LogEvent("x", {{"value", 1.0}});
  EXPECT_TRUE(engine_.log.captured().empty());
}

TEST(AnalyticsFileTest, AFileThatCannotBeWrittenIsReportedOnceAndNeverStopsTheGame) {
  md::testing::TempFolder folder;
  HeadlessBackend backend;
  EngineConfig config;
  config.dataFolder = folder.path();
  config.logToStderr = false;
  Engine engine(backend, config);
  engine.log.SetCapture(true);
  // The directory can take this name only while the file does not exist, so the engine must not
  // have created it before the first event.
  std::filesystem::create_directory(folder.File("analytics.jsonl"));  // not openable, even for root
  for (int i = 0; i < 5; ++i) engine.analytics().LogEvent("lost");
  EXPECT_EQ(ErrorLines(engine.log), 1);
  EXPECT_TRUE(engine.log.Contains("analytics: cannot open"));
}

TEST(AnalyticsFileTest, AnUnwritableFolderIsReportedOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  md::testing::TempFolder folder;
  HeadlessBackend backend;
  EngineConfig config;
  config.dataFolder = folder.path();
  config.logToStderr = false;
  Engine engine(backend, config);
  engine.log.SetCapture(true);
  ::chmod(folder.path().c_str(), 0500);
  // Mode 0500 lets the owner list and enter the folder but create nothing in it. Write permission
  // comes back before the result is checked.
  for (int i = 0; i < 5; ++i) engine.analytics().LogEvent("lost");
  ::chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(ErrorLines(engine.log), 1);
}

}  // namespace
}  // namespace engine::testing
