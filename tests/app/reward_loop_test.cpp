/*
 * Checks what the game pays out for fights and advertisements, and what it reports about them. A
 * test builds a save as JSON, writes it into a temporary folder, runs the game headless there, and
 * reads back what the run left. The long autoplay sessions are judged by the events in
 * analytics.jsonl, which CheckSession walks in order. The short sessions follow a script whose own
 * expect lines decide the exit code, and the saved database.txt is then checked for coins, level
 * and skins.
 */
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

// Parsing runs with exceptions off, so a damaged line becomes a discarded value, which is not an
// object: it fails the test and is left out of the result. A missing file gives an empty list,
// which the minimum counts in CheckSession then reject.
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
  // Only the tutorial step differs from the default save, so the tests lay their own coins, level
  // and skins over known values.
  nlohmann::json save = DefaultSaveJson();
  save["TutorialData"]["step"] = 19;
  return save;
}

// What a long autoplay session leaves in analytics.jsonl: every fight's level events in order,
// rewarded advertisements, paced interstitials, and each revenue notice reported twice.
void CheckSession(const std::vector<json>& events, double interstitialSpacing) {
  // A startedLevel of 0 means no fight is open. START requires that and sets the level; WIN or
  // LOSE must name the same level and sets it back to 0. A fight still open when the events run
  // out is accepted, as the session can end in the middle of one.
  int fights = 0, rewarded = 0, revenue = 0;
  int startedLevel = 0;  // of the fight under way
  std::vector<double> interstitials;
  for (size_t i = 0; i < events.size(); ++i) {
    const std::string name = events[i]["name"];
    if (name.starts_with("LEVEL_")) {
      // The level lies between the prefix and the last underscore. For "LEVEL_12_START" the
      // underscore is at 8, so two characters from position 6 give 12, and the rest after it is
      // "START".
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
      // The times are kept in the order of the events, which the gap check at the end relies on.
      interstitials.push_back(events[i]["time"].get<double>());
    } else if (name == "ad_max") {
      ++revenue;
      // The next event is read below, so an ad_max at the very end has to stop here. The assertion
      // leaves only this function, not the calling test.
      ASSERT_LT(i + 1, events.size());
      EXPECT_EQ(events[i + 1]["name"], "ad_impression");
      EXPECT_EQ(events[i + 1]["params"], events[i]["params"]);
      // The events are ordered_json, which keeps keys as they stand in the file, so this checks
      // their order as well as their names. Plain nlohmann::json would sort them by name and hide
      // a change of order.
      std::vector<std::string> keys;
      for (const auto& [key, value] : events[i]["params"].items()) keys.push_back(key);
      EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                                "value", "currency"}));
    }
  }
  // Without these minimums a session that reported nothing would pass, since the checks in the
  // loop run only for events that exist.
  EXPECT_GE(fights, 20);
  EXPECT_GE(rewarded, 3);
  EXPECT_GE(revenue, 3);
  // Two shows are the fewest that make one gap to measure.
  ASSERT_GE(interstitials.size(), 2u);
  // The small allowance absorbs floating-point rounding, so a gap of exactly the spacing still
  // passes.
  for (size_t i = 1; i < interstitials.size(); ++i)
    EXPECT_GE(interstitials[i] - interstitials[i - 1], interstitialSpacing - 1e-6) << i;
}

TEST(RewardLoop, HalfAnHourOfAutoplayReportsEveryFightAndPacesInterstitials) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), TutorialDoneSave()));
  const GameRun run = RunGame("--headless --autoplay --seed 21 --seconds 1800 --data-dir " + folder.path());
  ASSERT_EQ(run.exitCode, 0);
  // This run gets no remote_config.json from the test, and 30 is the spacing expected then.
  CheckSession(ReadAnalytics(folder.path()), 30);
}

TEST(RewardLoop, TheRemoteDistanceSpreadsInterstitials) {
  TempFolder folder;
  ASSERT_TRUE(WriteSave(folder.path(), TutorialDoneSave()));
  // The file must be in the data folder before the run. Its DistanceTimeAds is the same 120 that
  // CheckSession is given below; change both together.
  ASSERT_TRUE(engine::Storage::WriteAtomic(folder.File("remote_config.json"),
                                           R"({"DistanceTimeAds": 120, "CurrentLevelShowAds": 1})"));
  const GameRun run = RunGame("--headless --autoplay --seed 22 --seconds 1500 --data-dir " + folder.path());
  ASSERT_EQ(run.exitCode, 0);
  // In 1500 seconds about a dozen shows 120 apart can fit, so the session has room for the two
  // that CheckSession needs.
  CheckSession(ReadAnalytics(folder.path()), 120);
}

// Runs `script` against a save; `save` is changed by the test before the run.
GameRun RunScript(TempFolder& folder, const nlohmann::json& save, const std::string& ads,
                  const std::string& script) {
  // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which does
  // not compile in a function that returns a GameRun.
  EXPECT_TRUE(WriteSave(folder.path(), save));
  EXPECT_TRUE(engine::Storage::WriteAtomic(folder.File("run.script"), script));
  return RunGame("--headless --seed 4 --ads " + ads + " --data-dir " + folder.path() + " --script " +
                 folder.File("run.script"));
}

// A missing or damaged save gives a discarded JSON value instead of an exception from parse. Call
// it only after the run has ended, when the file holds the final state.
nlohmann::json SaveFile(const TempFolder& folder) {
  return nlohmann::json::parse(engine::Storage::ReadAll(folder.File("database.txt")).text.value_or(""),
                               nullptr, false);
}

// Callers wrap this in std::string before adding their own lines, as two character pointers cannot
// be added.
constexpr const char* kEnterBattle = "wait 2.5\ntap playGameButton\nwait 1.5\n";

TEST(RewardLoop, WithAdsAlwaysPurchasesAndCollectionUnlocksArePaidByAdvertisements) {
  TempFolder folder;
  nlohmann::json save = TutorialDoneSave();
  // With no coins the purchase cannot be paid from the balance, so the item can come only from the
  // advertisement. The balance is expected to be 0 again at the end.
  save["PlayerInfoData"]["Coin"] = 0;
  // Beaten but still locked: the state in which the collection offers this skin for unlocking.
  save["SkinSlotData"]["skinDatas"][2] = {{"isUnlock", false}, {"isVictoryed", true}};
  const GameRun run = RunScript(folder, save, "always",
                                std::string(kEnterBattle) +
                                    "tap spawnRangedBtn\n"
                                    "expect adOverlay visible\n"
                                    "wait 30.5\n"
                                    "expect slot0/itemSkill visible\n"
                                    "expect slot0/fxReward visible\n"
                                    "expect numberText text=0\n"
                                    "tap skinButton\n"
                                    "tap skinItem2\n"
                                    "tap unlockSkinPopup/unlockButton\n"
                                    "wait 30.5\n"
                                    "expect unlockSkinPopup hidden\n"
                                    "expect skinItem2/LockIcon hidden\n");
  // The last line printed goes into the failure message, to show where the script stopped.
  EXPECT_EQ(run.exitCode, 0) << run.lines.back();
  const nlohmann::json after = SaveFile(folder);
  // Type 1 is the ranged item that was tapped for, and levels are stored from 0, so this is a
  // first-level item.
  EXPECT_EQ(after["SkillSlotData"]["slotDatas"][0]["skillType"], 1);
  EXPECT_EQ(after["SkillSlotData"]["slotDatas"][0]["levelSkill"], 0);
  EXPECT_EQ(after["SkinSlotData"]["skinDatas"][2]["isUnlock"], true);
  EXPECT_EQ(after["PlayerInfoData"]["Coin"], 0);
}

TEST(RewardLoop, WithAdsNeverEveryRequestSaysSoAndPaysNothing) {
  TempFolder folder;
  nlohmann::json save = TutorialDoneSave();
  // The same start as in the test with advertisements always on, so that the different outcome
  // comes from the --ads value alone.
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
  // The script checks the lock icon on screen; this checks that the save agrees with it.
  EXPECT_EQ(SaveFile(folder)["SkinSlotData"]["skinDatas"][2]["isUnlock"], false);
}

// A strong player at level 4 (skin 69 worn, four top items) about to win.
nlohmann::json AboutToWinSave() {
  nlohmann::json save = TutorialDoneSave();
  // The level is also the index of the skin this fight is for: the tests expect a win to mark
  // skinDatas[4] as beaten and to raise the level to 5.
  save["PlayerInfoData"]["Level"] = 4;
  // i % 2 alternates the item types: slots 0 and 2 hold type 0, slots 1 and 3 type 1. The script
  // taps slot 0, so that one must be filled.
  for (size_t i = 0; i < 4; ++i)
    save["SkillSlotData"]["slotDatas"][i] = {
        {"SlotId", i}, {"state", true}, {"skillType", i % 2}, {"levelSkill", 9}};
  save["SkinSlotData"]["skinDatas"][69] = {{"isUnlock", true}, {"isVictoryed", true}};
  save["SkinSlotData"]["currentSkin"] = 69;
  return save;
}

// Wins with the first blow; the result screen has revealed everything.
constexpr const char* kWinFight =
    "wait 2.5\ntap playGameButton\nwait 1.6\ntap buttonFight\nwait 1.6\ntap slot0/itemSkill\nwait 6\n"
    "expect resultPanel visible\nexpect youearnObject visible\nexpect rewardPanel visible\n"
    "expect skipBtn visible\nexpect youEarnCoin text=你获得： 250\n";

TEST(RewardLoop, WithAdsAlwaysAWinPaysTheMultiplierOnceAndTheBeatenSkinIsUnlockedAndWorn) {
  TempFolder folder;
  const GameRun run = RunScript(folder, AboutToWinSave(), "always",
                                std::string(kWinFight) +
                                    "tap claimBtn\n"
                                    "expect adOverlay visible\n"
                                    "wait 31\n"
                                    "expect resuftRewardPanel visible\n"
                                    "dump " +
                                    folder.File("dialog.jsonl") +
                                    "\n"
                                    "tap resuftRewardPanel/dialogBox/claimBtn\n"
                                    "wait 0.5\n"
                                    "expect unlockSkinPanel visible\n"
                                    "tap unlockBtn\n"
                                    "wait 32\n"
                                    "expect equipSkinOnUnlock visible\n"
                                    "tap equipSkinOnUnlock/unlockButton\n"
                                    "wait 1.5\n"
                                    "expect scene 1\n"
                                    "expect unlockSkinPanel hidden\n");
  ASSERT_EQ(run.exitCode, 0) << run.lines.back();
  // The multiplier the needle stood on when the claim was pressed, and the dialog that names it.
  int paid = -1;
  // The payout is read from the dialog because the script does not fix where the needle stands. If
  // no dumped object is that dialog, paid stays -1 and the check of the possible amounts fails.
  std::ifstream dump(folder.File("dialog.jsonl"));
  for (std::string line; std::getline(dump, line);) {
    const nlohmann::json object = nlohmann::json::parse(line);
    // Only the end of the path is compared, so the parents above the panel may differ.
    if (object["path"].get<std::string>().ends_with("resuftRewardPanel/dialogBox/dialog")) {
      const std::string text = object["text"];
      ASSERT_TRUE(text.starts_with("\n你刚刚获得") && text.ends_with("个金币！")) << text;
      // The length is taken from the same literal as the prefix check, in bytes, so the cut falls
      // right after the UTF-8 text. stoi then reads the digits and stops at the first character
      // that is not one: "500" followed by text gives 500.
      paid = std::stoi(text.substr(std::string("\n你刚刚获得").size()));
    }
  }
  // These are the base win of 250 times 2, 3, 4 and 5.
  EXPECT_TRUE(paid == 500 || paid == 750 || paid == 1000 || paid == 1250) << paid;
  const nlohmann::json after = SaveFile(folder);
  // The player starts with 1000. With a multiplier of 2 the balance must be 1500; 1750 would mean
  // that the base had been paid as well.
  EXPECT_EQ(after["PlayerInfoData"]["Coin"], 1000 + paid) << "the multiplied payout instead of the base";
  EXPECT_EQ(after["PlayerInfoData"]["Level"], 5);
  EXPECT_EQ(after["SkinSlotData"]["skinDatas"][4]["isVictoryed"], true);
  EXPECT_EQ(after["SkinSlotData"]["skinDatas"][4]["isUnlock"], true);
  // Skin 69 was worn before the fight, so 4 shows that the last tap in the script equipped the new
  // one.
  EXPECT_EQ(after["SkinSlotData"]["currentSkin"], 4);
}

TEST(RewardLoop, WithAdsNeverAWinPaysTheBaseAndTheSkinStaysForTheCollection) {
  TempFolder folder;
  const GameRun run = RunScript(folder, AboutToWinSave(), "never",
                                std::string(kWinFight) +
                                    "tap claimBtn\n"
                                    "expect nofityPanel visible\n"
                                    "tap nofityPanel/dialog/confirm\n"
                                    "expect resuftRewardPanel hidden\n"
                                    "tap skipBtn\n"
                                    "expect unlockSkinPanel visible\n"
                                    "tap unlockBtn\n"
                                    "expect nofityPanel visible\n"
                                    "tap nofityPanel/dialog/confirm\n"
                                    "wait 1.5\n"
                                    "expect equipSkinOnUnlock hidden\n"
                                    "tap laterBtn\n"
                                    "wait 1.5\n"
                                    "expect scene 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.lines.back();
  const nlohmann::json after = SaveFile(folder);
  // 1000 at the start plus the base of 250. The refused claim adds nothing, and the skip button
  // afterwards still pays the base once.
  EXPECT_EQ(after["PlayerInfoData"]["Coin"], 1250);
  EXPECT_EQ(after["SkinSlotData"]["skinDatas"][4]["isVictoryed"], true);
  // Beaten but locked is the state the collection tests above give to skin 2, so this skin can
  // still be unlocked there.
  EXPECT_EQ(after["SkinSlotData"]["skinDatas"][4]["isUnlock"], false);
  EXPECT_EQ(after["SkinSlotData"]["currentSkin"], 69);
}

}  // namespace
}  // namespace md::testing
