#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

using json = nlohmann::ordered_json;

std::vector<json> ReadAnalytics(const std::string& folder) {
  std::vector<json> events;
  std::ifstream file(engine::Storage::Join(folder, "analytics.jsonl"));
  for (std::string line; std::getline(file, line);) {
    json event = json::parse(line, nullptr, false);
    EXPECT_TRUE(event.is_object()) << line;
    if (event.is_object()) events.push_back(std::move(event));
  }
  return events;
}

// A player past the tutorial.
nlohmann::json TutorialDoneSave() {
  nlohmann::json save = DefaultSaveJson();
  save["TutorialData"]["step"] = 19;
  return save;
}

// What a long autoplay session leaves in analytics.jsonl: every fight's level events in order,
// rewarded advertisements, paced interstitials, and each revenue notice reported twice.
void CheckSession(const std::vector<json>& events, double interstitialSpacing) {
  int fights = 0, rewarded = 0, revenue = 0;
  int startedLevel = 0;  // of the fight under way
  std::vector<double> interstitials;
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string name = events[i]["name"];
    if (name.starts_with("LEVEL_")) {
      const size_t end = name.rfind('_');
      const int level = std::stoi(name.substr(6, end - 6));
      const std::string what = name.substr(end + 1);
      if (what == "START") {
        EXPECT_EQ(startedLevel, 0) << "a fight started before the last one ended, at " << i;
        startedLevel = level;
      } else {
        EXPECT_EQ(level, startedLevel) << name;
        EXPECT_TRUE(what == "WIN" || what == "LOSE") << name;
        startedLevel = 0;
        ++fights;
      }
    } else if (name == "SHOW_REWARD") {
      ++rewarded;
    } else if (name == "SHOW_INTER") {
      interstitials.push_back(events[i]["time"].get<double>());
    } else if (name == "ad_max") {
      ++revenue;
      ASSERT_LT(i + 1, events.size());
      EXPECT_EQ(events[i + 1]["name"], "ad_impression");
      EXPECT_EQ(events[i + 1]["params"], events[i]["params"]);
      std::vector<std::string> keys;
      for (const auto& [key, value] : events[i]["params"].items()) keys.push_back(key);
      EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                                "value", "currency"}));
    }
  }
  EXPECT_GE(fights, 20);
  EXPECT_GE(rewarded, 3);
  EXPECT_GE(revenue, 3);
  ASSERT_GE(interstitials.size(), 2u);
  for (size_t i = 1; i < interstitials.size(); ++i)
    EXPECT_GE(interstitials[i] - interstitials[i - 1], interstitialSpacing - 1e-6) << i;
}

TEST(RewardLoop, HalfAnHourOfAutoplayReportsEveryFightAndPacesInterstitials) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), TutorialDoneSave()));
  const GameRun run = RunGame("--headless --autoplay --seed 21 --seconds 1800 --data-dir " + folder.path());
  ASSERT_EQ(run.exitCode, 0);
  CheckSession(ReadAnalytics(folder.path()), 30);
}

TEST(RewardLoop, TheRemoteDistanceSpreadsInterstitials) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), TutorialDoneSave()));
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("remote_config.json"),
                                           R"({"DistanceTimeAds": 120, "CurrentLevelShowAds": 1})"));
  const GameRun run = RunGame("--headless --autoplay --seed 22 --seconds 1200 --data-dir " + folder.path());
  ASSERT_EQ(run.exitCode, 0);
  CheckSession(ReadAnalytics(folder.path()), 120);
}

// Runs `script` against a save; `save` is changed by the test before the run.
GameRun RunScript(TempFolder& folder, const nlohmann::json& save, const std::string& ads,
                  const std::string& script) {
  EXPECT_TRUE(WriteSave(folder.path(), save));
  EXPECT_TRUE(engine::Storage::WriteAtomic(folder.File("run.script"), script));
  return RunGame("--headless --seed 4 --ads " + ads + " --data-dir " + folder.path() + " --script " +
                 folder.File("run.script"));
}

nlohmann::json SaveFile(const TempFolder& folder) {
  return nlohmann::json::parse(engine::Storage::ReadAll(folder.File("database.txt")).text.value_or(""),
                               nullptr, false);
}

constexpr const char* kEnterBattle = "wait 2.5\ntap playGameButton\nwait 1.5\n";

TEST(RewardLoop, WithAdsAlwaysPurchasesAndCollectionUnlocksArePaidByAdvertisements) {
  TempFolder folder;
  nlohmann::json save = TutorialDoneSave();
  save["PlayerInfoData"]["Coin"] = 0;
  save["SkinSlotData"]["skinDatas"][2] = {{"isUnlock", false}, {"isVictoryed", true}};
  const GameRun run = RunScript(folder, save, "always",
                                std::string(kEnterBattle) +
                                    "tap spawnRangedBtn\n"
                                    "expect adOverlay visible\n"
                                    "wait 9\n"
                                    "expect slot0/itemSkill visible\n"
                                    "expect slot0/fxReward visible\n"
                                    "expect numberText text=0\n"
                                    "tap skinButton\n"
                                    "tap skinItem2\n"
                                    "tap unlockSkinPopup/unlockButton\n"
                                    "wait 9\n"
                                    "expect unlockSkinPopup hidden\n"
                                    "expect skinItem2/LockIcon hidden\n");
  EXPECT_EQ(run.exitCode, 0) << run.lines.back();
  const nlohmann::json after = SaveFile(folder);
  EXPECT_EQ(after["SkillSlotData"]["slotDatas"][0]["skillType"], 1);
  EXPECT_EQ(after["SkillSlotData"]["slotDatas"][0]["levelSkill"], 0);
  EXPECT_EQ(after["SkinSlotData"]["skinDatas"][2]["isUnlock"], true);
  EXPECT_EQ(after["PlayerInfoData"]["Coin"], 0);
}

TEST(RewardLoop, WithAdsNeverEveryRequestSaysSoAndPaysNothing) {
  TempFolder folder;
  nlohmann::json save = TutorialDoneSave();
  save["PlayerInfoData"]["Coin"] = 0;
  save["SkinSlotData"]["skinDatas"][2] = {{"isUnlock", false}, {"isVictoryed", true}};
  const GameRun run =
      RunScript(folder, save, "never",
                std::string(kEnterBattle) +
                    "tap spawnMeleeBtn\n"
                    "expect nofityPanel visible\n"
                    "expect nofityPanel/dialog/mess text=Ads is not ready yet, please try again later.\n"
                    "tap nofityPanel/dialog/confirm\n"
                    "expect nofityPanel hidden\n"
                    "expect slot0/itemSkill hidden\n"
                    "tap skinButton\n"
                    "tap skinItem2\n"
                    "tap unlockSkinPopup/unlockButton\n"
                    "expect nofityPanel visible\n"
                    "tap nofityPanel/dialog/confirm\n"
                    "expect unlockSkinPopup visible\n"
                    "expect skinItem2/LockIcon visible\n");
  EXPECT_EQ(run.exitCode, 0) << run.lines.back();
  EXPECT_EQ(SaveFile(folder)["SkinSlotData"]["skinDatas"][2]["isUnlock"], false);
}

}  // namespace
}  // namespace md::testing
