/*
 * Loads the skill catalogue from deliberately damaged copies of the shipped file and checks the
 * result, the logged message and the numbers the skills end up with. Each case alters a fresh copy
 * in memory, writes it to a temporary folder and loads it into a new SkillManager with a capturing
 * log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "combat/skill_manager.h"
#include "harness/game_harness.h"
#include "platform/core/log.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

using Json = nlohmann::json;

// A file that cannot be read is parsed as an empty object.
Json ShippedSkills() {
  const auto read = engine::Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/config/skills.json");
  return Json::parse(read.text.value_or("{}"));
}

// A broken catalogue is named line by line and its entries fall back to the placeholder numbers
// (1 damage, a 5 s refill); the good entries keep theirs.
TEST(SkillCatalogue, FaultsNameTheEntryAndItsField) {
  const Json shipped = ShippedSkills();
  // Expected numbers for undamaged entries are read from the shipped file, so rebalancing the
  // skills does not break the test. The function returns text, not JSON, so that a case can also
  // supply something that does not parse.
  const struct {
    const char* what;
    std::function<std::string(Json&)> breakIt;  // the file's text
    bool ok;
    const char* logged;  // after "skills <path>: "; empty: nothing logged
    int melee3Damage;
    float melee0Refill;
  } cases[] = {
      {"shipped", [](Json& j) { return j.dump(); }, true, "", shipped["melee"][3]["damage"].get<int>(),
       shipped["melee"][0]["refill"].get<float>()},
      {"damage as text",
       [](Json& j) {
         j["melee"][3]["damage"] = "7";
         return j.dump();
       },
       false, "$.melee[3].damage: expected a whole number", 1, shipped["melee"][0]["refill"].get<float>()},
      {"refill missing",
       [](Json& j) {
         j["melee"][0].erase("refill");
         return j.dump();
       },
       false, "$.melee[0].refill: missing", shipped["melee"][3]["damage"].get<int>(), 5},
      {"a level short",
       [](Json& j) {
         // Drops the last ranged level; the list must still come out ten long.
         j["ranged"].erase(9);
         return j.dump();
       },
       false, "$.ranged[9]: missing", shipped["melee"][3]["damage"].get<int>(),
       shipped["melee"][0]["refill"].get<float>()},
      {"icon not a name",
       [](Json& j) {
         // A bad icon is logged, but loading still succeeds.
         j["ranged"][2]["icon"] = 4;
         return j.dump();
       },
       true, "$.ranged[2].icon: expected a string", shipped["melee"][3]["damage"].get<int>(),
       shipped["melee"][0]["refill"].get<float>()},
      {"not JSON", [](Json&) { return std::string("{\"melee\": ["); }, false, "not valid JSON", 1, 5},
      {"nested too deep", [](Json&) { return std::string(100, '[') + std::string(100, ']'); }, false,
       "nested deeper than", 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder folder;
    const std::string path = folder.File("skills.json");
    Json file = shipped;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(path) << c.breakIt(file);
    engine::Log log;
    log.SetEcho(false);
    log.SetCapture(true);
    SkillManager skills;
    EXPECT_EQ(skills.LoadCatalogue(path, nullptr, log), c.ok);
    if (*c.logged)
      EXPECT_TRUE(log.Contains("skills " + path + ": " + c.logged)) << log.captured().size();
    else
      EXPECT_TRUE(log.captured().empty());
    // Both lists hold ten skills even when nothing could be parsed, and stopping here on a
    // mismatch protects the indexing below.
    ASSERT_EQ(skills.skillMeleeLists.size(), 10u);
    ASSERT_EQ(skills.skillRangedLists.size(), 10u);
    EXPECT_EQ(skills.skillMeleeLists[3]->basicDame, c.melee3Damage);
    EXPECT_FLOAT_EQ(skills.skillMeleeLists[0]->countDown, c.melee0Refill);
  }
}

}  // namespace
}  // namespace md
