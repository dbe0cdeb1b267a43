/*
 * Checks how JSON is taken in at two levels: turning text or a file into a tree under size and
 * depth limits, and reading typed fields out of that tree. The parsing tests compare the kind of
 * fault, a piece of the reason and what is left in the value. The typed reads go through Value,
 * which is given the tree and a Problems list; each read returns its result and writes any
 * complaint to that list, which the test inspects afterwards.
 */
#include "platform/core/json_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "harness/game_harness.h"

namespace engine::json {
namespace {

using namespace std::string_literals;

// Bytes first, then nesting depth, as the expected reasons show; both are small so that a short
// row can cross them.
constexpr Limits kSmall{256, 4};

// Several rows sit right at a limit: [[[[1]]]] is four levels and passes, one bracket more is
// TooDeep. Objects and arrays count alike, so {"a":{"b":[[[1]]]}} is two plus three, five levels.
// Brackets inside a string do not count, even after an escaped quote. The NUL row needs the s
// suffix: without it the literal would end at the NUL and be a valid {}.
TEST(JsonParse, RefusesHostileTextBeforeParsing) {
  const struct {
    const char* what;
    std::string text;
    Fault fault;
    const char* error;  // a fragment of the reason
  } cases[] = {
      {"good", R"({"a":[1,{"b":2}]})", Fault::None, ""},
      {"a byte-order mark", "\xEF\xBB\xBF{}", Fault::None, ""},
      {"as deep as allowed", "[[[[1]]]]", Fault::None, ""},
      {"brackets inside strings", R"({"a":"[[[[[[\"]]]"})", Fault::None, ""},
      {"too deep", "[[[[[1]]]]]", Fault::TooDeep, "nested deeper than 4 levels"},
      {"too deep under a key", R"({"a":{"b":[[[1]]]}})", Fault::TooDeep, "nested deeper than 4 levels"},
      {"too big", "[" + std::string(300, ' ') + "]", Fault::TooLarge, "more than 256 bytes"},
      {"not JSON", "skills = 3", Fault::NotJson, "not valid JSON: parse error at line 1"},
      {"cut short", R"({"a":)", Fault::NotJson, "not valid JSON"},
      {"a NUL after the value", "{}\0{"s, Fault::NotJson, "NUL byte at offset 2"},
      {"invalid UTF-8", "[\"\xC3\x28\"]", Fault::NotJson, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed parsed = Parse(c.text, kSmall);
    EXPECT_EQ(parsed.fault, c.fault);
    EXPECT_EQ(parsed.ok(), c.fault == Fault::None);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    // A refused text must leave a null value, so that no half-built tree can pass for a result.
    EXPECT_TRUE(parsed.ok() || parsed.value.is_null());
  }
}

// ReadFile keeps the limits of Parse and tells a file that is too large from one that cannot be
// read. The reason must contain the path, since a caller with several files could not otherwise
// tell which one failed.
TEST(JsonParse, FilesAreReadWithinTheLimits) {
  md::testing::TempFolder folder;
  const std::string small = folder.path() + "/small.json", big = folder.path() + "/big.json";
  // The stream is a temporary that dies at the end of the statement, so the file is flushed and
  // closed before ReadFile opens it.
  std::ofstream(small) << R"({"a":1})";
  std::ofstream(big) << "[" << std::string(300, ' ') << "]";
  EXPECT_EQ(ReadFile(small, kSmall).value["a"], 1);
  const Parsed tooBig = ReadFile(big, kSmall);
  EXPECT_EQ(tooBig.fault, Fault::TooLarge);
  EXPECT_NE(tooBig.error.find(big), std::string::npos) << tooBig.error;
  const Parsed missing = ReadFile(folder.path() + "/none.json", kSmall);
  EXPECT_EQ(missing.fault, Fault::Unreadable);
  EXPECT_NE(missing.error.find("none.json"), std::string::npos) << missing.error;
  // On some platforms opening a folder succeeds and only the reading fails, so this case is
  // checked apart from the missing file.
  const Parsed folderRead = ReadFile(folder.path(), kSmall);
  EXPECT_EQ(folderRead.fault, Fault::Unreadable) << "a folder is no file";
}

// Each read of a field of {"melee":[...]}: what it gives and the one problem it reports.
TEST(JsonValue, TypedReadsNameTheFileAndThePath) {
  // The value of "huge" is above the largest 32-bit int, 2147483647, but fits 64 bits; one field
  // thus serves both the wide read and the "out of range" row.
  const nlohmann::json root = nlohmann::json::parse(R"({
    "melee": [{"price": 5, "refill": 1.5, "icon": "a", "on": true, "huge": 3000000000, "odd key": 1},
              {"price": "5", "refill": "x", "icon": 3, "on": 1}],
    "flag": false
  })");
  const struct {
    const char* what;
    std::function<std::string(const Value&)> read;  // the value read, as text
    std::string expected;
    std::string problem;  // empty: none
  } cases[] = {
      {"required whole number",
       [](const Value& v) { return std::to_string(*v["melee"][0].Required<int>("price")); }, "5", ""},
      {"required float",
       [](const Value& v) { return std::to_string(*v["melee"][0].Required<float>("refill")); }, "1.500000",
       ""},
      {"an integer read as a float",
       [](const Value& v) { return std::to_string(*v["melee"][0].Required<float>("price")); }, "5.000000",
       ""},
      {"optional string", [](const Value& v) { return v["melee"][0].Optional<std::string>("icon", "none"); },
       "a", ""},
      {"optional absent", [](const Value& v) { return v["melee"][0].Optional<std::string>("sound", "none"); },
       "none", ""},
      {"bool", [](const Value& v) { return std::to_string(*v.Required<bool>("flag")); }, "0", ""},
      {"wide whole number",
       [](const Value& v) { return std::to_string(*v["melee"][0].Required<std::int64_t>("huge")); },
       "3000000000", ""},
      {"a text where a number belongs",
       [](const Value& v) { return std::to_string(v["melee"][1].Required<int>("price").has_value()); }, "0",
       "skills.json: $.melee[1].price: expected a whole number"},
      {"a text where a float belongs",
       [](const Value& v) { return std::to_string(v["melee"][1].Optional<float>("refill", 2.0f)); },
       "2.000000", "skills.json: $.melee[1].refill: expected a number"},
      {"a number where a string belongs",
       [](const Value& v) { return v["melee"][1].Optional<std::string>("icon", "none"); }, "none",
       "skills.json: $.melee[1].icon: expected a string"},
      {"a number where a flag belongs",
       [](const Value& v) { return std::to_string(v["melee"][1].Optional<bool>("on", false)); }, "0",
       "skills.json: $.melee[1].on: expected true or false"},
      {"missing required",
       [](const Value& v) { return std::to_string(v["melee"][1].Required<int>("damage").has_value()); }, "0",
       "skills.json: $.melee[1].damage: missing"},
      {"past the end of an array",
       [](const Value& v) { return std::to_string(v["melee"][7].ExpectObject()); }, "0",
       "skills.json: $.melee[7]: missing"},
      {"not an array", [](const Value& v) { return std::to_string(v["flag"].ExpectArray()); }, "0",
       "skills.json: $.flag: expected an array"},
      {"too large for an int",
       [](const Value& v) { return std::to_string(v["melee"][0].Required<int>("huge").has_value()); }, "0",
       "skills.json: $.melee[0].huge: out of range"},
      {"a key that is no name",
       [](const Value& v) { return std::to_string(v["melee"][0].Required<bool>("odd key").has_value()); },
       "0", "skills.json: $.melee[0][\"odd key\"]: expected true or false"},
      {"below something that is not an object",
       [](const Value& v) { return std::to_string(v["flag"]["x"].Required<int>("y").has_value()); }, "0",
       "skills.json: $.flag.x.y: missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new list for each row, so that one row's problem is not counted in the next.
    Problems problems("skills.json");
    EXPECT_EQ(c.read(Value(root, problems)), c.expected);
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.lines().front();
    } else {
      // Exactly one line, however deep the failed path: v["flag"]["x"] reports nothing by itself,
      // and the final Required<int>("y") gives the single line for $.flag.x.y. The count is
      // asserted because the next line indexes the list.
      ASSERT_EQ(problems.lines().size(), 1u);
      EXPECT_EQ(problems.lines()[0], c.problem);
    }
  }
}

}  // namespace
}  // namespace engine::json
