/*
 * Drives the ads manager inside a running battle through a fake ad network. A test makes a request
 * the way the game does, raises the network's notices by hand, and reads the effect from the save,
 * the board, the panels and the recorded calls and analytics events. A rewarded request leaves its
 * id in the manager, and a later EarnReward pays only what that request still stands for, so the
 * order of requests, closings and notices is what many tests vary. The settings tests at the end
 * need no battle and check how the ads file is read.
 */
#include <gtest/gtest.h>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/services/ad_odds.h"
#include "services/fake_services.h"
#include "services/nofity_panel.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "text/localized_text.h"

namespace md::testing {
namespace {

// Like the helpers below, this goes through the singleton at each call, so it needs the game to be
// running but never holds on to an object from an earlier scene.
Database& Save() {
  return DatabaseControler::instance->Database;
}
AdsManager& Ads() {
  return *DatabaseControler::instance->adsManager;
}
FirebaseManager& Pacing() {
  return *DatabaseControler::instance->firebaseManager;
}
GamePlay_PanelContainer& Panels() {
  return *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer;
}

// Counts the occupied slots; the comparison adds 1 for a slot in any state but Empty. It asks the
// current GameManager, so after a scene load it counts the new battle's board.
int BoardItems() {
  int n = 0;
  for (const Slot* slot : GameManager::instance->skillSlotManager->slots)
    n += slot->GetState() != SlotState::Empty;
  return n;
}

// The battle with a hand-driven ad network that has reported itself initialised.
class AdsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto network = std::make_unique<FakeAdNetwork>();
    auto analytics = std::make_unique<FakeAnalytics>();
    // The raw pointers are taken before the moves below, which hand both fakes to the engine and
    // leave the unique_ptrs empty.
    ads = network.get();
    events = analytics.get();
    // Both fakes go in before the battle starts, so that the calls made while it loads are
    // recorded too.
    game.engine().SetAdNetwork(std::move(network));
    game.engine().SetAnalytics(std::move(analytics));
    game.EnterBattle();
    // Raised by hand after the battle has loaded, so every test starts with the service ready and
    // the first load requests already made.
    ads->initialized.Raise();
    game.StepSeconds(1.1);  // the battle's buttons wake
  }
  // The player runs out of coins and asks for a free item.
  void AskForBoardItem() {
    // The save only offers adding, so adding the negated balance brings it to zero: with 70 coins
    // it adds -70. Without coins, creating an item turns into a request for a rewarded
    // advertisement.
    Save().PlayerInfoData.AddValueDatabase(TypeDatabase::Coin,
                                           -Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin));
    GameManager::instance->skillSlotManager->CreateItemOnSlot(SkillType::Ranged, 0);
  }
  // A beaten, locked skin's unlock popup is open and asks for its advertisement.
  void AskForCollectionSkin(int skin) {
    // Order matters: the skin is marked as beaten first, Init then tells the popup which skin it
    // offers, and OnUnlock sends the request for that skin.
    SkinManager& skins = *Panels().skinManager;
    skins.gameObject().SetActive(true);
    skins.OnVictorySkin(skin);
    skins.unlockSkinPopup->Init(skins.GetSkinInfo(skin));
    skins.unlockSkinPopup->OnUnlock();
  }

  GameHarness game{11};
  // Neither pointer owns its fake; they belong to the engine inside game and are valid only as
  // long as it is.
  FakeAdNetwork* ads = nullptr;
  FakeAnalytics* events = nullptr;
};

TEST_F(AdsManagerTest, StartsTheServiceThenPreparesTheBannerAndLoadsBothUnits) {
  const std::vector<std::string> expected = {
      "SetSdkKey",      "Initialize",       "CreateBanner bottom", "SetBannerBackgroundColor clear",
      "SetBannerWidth", "LoadInterstitial", "LoadRewardedAd",      "ShowBanner"};
  // Edits a copy, in which the ShowBanner entries give way to a single one at the end. The
  // comparison thus fixes the order of the other seven calls, wherever the battle's own banner
  // call fell.
  std::vector<std::string> calls = ads->calls;
  // The battle's banner call came before the service was ready; it is asked again below.
  std::erase(calls, "ShowBanner");
  calls.push_back("ShowBanner");
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(ads->bannerWidth, 216) << "a 1080-pixel-wide screen / 5";
}

TEST_F(AdsManagerTest, LoadFailuresBackOffAndASuccessStartsAgain) {
  // The delay doubles with each failure and stops growing at the sixth: 2, 4, 8, 16, 32, 64, 64,
  // 64 seconds.
  for (int failures = 1; failures <= 8; ++failures)
    EXPECT_EQ(AdsManager::RetryDelay(failures), failures >= 6 ? 64 : 1 << failures) << failures;

  // The shared counter: failures of either unit add up; a load of either resets it.
  const auto loadsAfter = [&](double seconds) {
    // Counts only the loads made during the wait, so the load from SetUp and earlier retries do
    // not matter.
    const int before = ads->Count("LoadRewardedAd");
    game.StepSeconds(seconds);
    return ads->Count("LoadRewardedAd") - before;
  };
  ads->rewarded.loadFailed.Raise("unit", engine::AdError{204, "No Fill"});
  EXPECT_EQ(Ads().retryAttempt, 1);
  // Two waits bracket the 2 s delay: nothing by 1.9 s, one load by 2.1 s. The retry itself leaves
  // the counter alone; only a reported failure or load changes it.
  EXPECT_EQ(loadsAfter(1.9), 0);
  EXPECT_EQ(loadsAfter(0.2), 1) << "the first retry comes after 2 s";
  // The interstitial's failure takes the counter to 2 and the rewarded unit's to 3, so the
  // rewarded retry waits 1 << 3 = 8 s although that unit has failed only twice.
  ads->interstitial.loadFailed.Raise("unit", engine::AdError{204, "No Fill"});
  ads->rewarded.loadFailed.Raise("unit", engine::AdError{204, "No Fill"});
  EXPECT_EQ(Ads().retryAttempt, 3);
  EXPECT_EQ(loadsAfter(7.9), 0);
  EXPECT_EQ(loadsAfter(0.2), 1) << "the third failure in a row waits 8 s";
  ads->interstitial.loaded.Raise("unit", engine::AdInfo{});
  EXPECT_EQ(Ads().retryAttempt, 0);
}

TEST_F(AdsManagerTest, InterstitialsFollowThePacingGate) {
  // The expected results imply an order of checks. A tutorial step below 18 or too low a level
  // stops the call and leaves the gate open; past those, the gate closes before readiness is
  // looked at. So {18, 1, 1, open, not ready} shows nothing and still ends closed.
  struct Case {
    int step, level, firstLevel;
    bool gateOpen, ready;
    bool shown, gateAfter;
  };
  // clang-format off
  const Case cases[] = {
      {17, 5, 1, true, true, false, true},    // the tutorial holds them back
      {18, 0, 1, true, true, false, true},    // no fight won yet
      {18, 1, 1, true, true, true, false},    //
      {19, 2, 3, true, true, false, true},    // the remote first level is higher
      {19, 3, 3, true, true, true, false},    //
      {18, 1, 1, false, true, false, false},  // the gate is closed
      {18, 1, 1, true, false, false, false},  // nothing ready still closes the gate
  };
  // clang-format on
  for (const Case& c : cases) {
    Save().TutorialData.OverrideValue_Step(c.step);
    PlayerInfoData& player = Save().PlayerInfoData;
    // Adds the difference to reach an exact level: going from 5 in the first case to 0 in the
    // second adds -5.
    player.AddValueDatabase(TypeDatabase::Level, c.level - player.GetValueDatabase(TypeDatabase::Level));
    Pacing().currentLevelShowInter = c.firstLevel;
    Ads().isAllowShowAds = c.gateOpen;
    ads->interstitialReady = c.ready;
    // Calls and events pile up over the cases, so each case compares against the counts taken just
    // before its own request.
    const int shown = ads->Count("ShowInterstitial");
    const size_t sent = events->events.size();
    Ads().ShowInterstitial();
    EXPECT_EQ(ads->Count("ShowInterstitial") - shown, c.shown ? 1 : 0) << c.step << " " << c.level;
    EXPECT_EQ(events->events.size() - sent, c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(events->events.back().name, "SHOW_INTER");
    }
    EXPECT_EQ(Ads().isAllowShowAds, c.gateAfter) << c.step << " " << c.level;
  }
}

TEST_F(AdsManagerTest, TheClosedGateCountsDownInGameTimeAndReopensAtTheDistance) {
  // With the gate closed, timeBetweenShowInter holds the game seconds still to wait, and
  // distanceTimeAdsRemote is the value it is refilled with.
  Ads().isAllowShowAds = false;
  Pacing().distanceTimeAdsRemote = 120;
  Pacing().timeBetweenShowInter = 1;
  game.engine().clock.timeScale = 0.5f;
  game.StepSeconds(1.9);
  EXPECT_FALSE(Ads().isAllowShowAds) << "1.9 s at half speed is under a second of game time";
  // 2.2 s at half speed make 1.1 s of game time, past the 1 s that was left.
  game.StepSeconds(0.3);
  EXPECT_TRUE(Ads().isAllowShowAds);
  // Exactly 120 although frames ran on after the reopening: the countdown moves only while the
  // gate is closed.
  EXPECT_EQ(Pacing().timeBetweenShowInter, 120);
  game.engine().clock.timeScale = 1;
}

TEST_F(AdsManagerTest, ARewardGoesToTheLastRequestOnlyAndIsPaidOnce) {
  ads->rewardedReady = true;
  AskForBoardItem();
  // The second request overwrites the stored reward id before any reward arrives, so the board
  // item asked for first is forgotten.
  AskForCollectionSkin(3);
  EXPECT_EQ(Ads().rewardValue, RewardId::CollectionSkin);
  ads->EarnReward();
  EXPECT_TRUE(Save().SkinSlotData.GetStateSkin(3));
  EXPECT_FALSE(Panels().skinManager->unlockSkinPopup->gameObject().activeSelf());
  EXPECT_EQ(BoardItems(), 0) << "the earlier request gets nothing";

  // The same in the other order: now the board item is the last request and skin 4 must stay
  // locked.
  AskForCollectionSkin(4);
  AskForBoardItem();
  ads->EarnReward();
  ads->EarnReward();  // a second notice for the same advertisement
  EXPECT_EQ(BoardItems(), 1);
  EXPECT_FALSE(Save().SkinSlotData.GetStateSkin(4));
  const std::vector<std::string> names = events->Names();
  // Four requests with an advertisement ready give four events; the repeated reward notice adds
  // none.
  EXPECT_EQ(std::count(names.begin(), names.end(), "SHOW_REWARD"), 4);
}

TEST_F(AdsManagerTest, ARewardWhoseScreenHasGonePaysNothing) {
  ads->rewardedReady = true;
  AskForCollectionSkin(5);
  // Closing the popup between request and reward withdraws the request, so the notice finds nobody
  // to pay.
  Panels().skinManager->unlockSkinPopup->OnClose();
  ads->EarnReward();
  EXPECT_FALSE(Save().SkinSlotData.GetStateSkin(5)) << "the popup was closed";

  AskForBoardItem();
  // Loading the scene replaces the battle that asked. The wait matches the one in SetUp, and the
  // assertion makes sure the new board starts empty, so that an item found later could only come
  // from the reward.
  GameManager::instance->LoadScene(1);
  game.StepSeconds(1.1);
  ASSERT_EQ(BoardItems(), 0);
  ads->EarnReward();
  EXPECT_EQ(BoardItems(), 0) << "a new battle is not the one that asked";
}

TEST_F(AdsManagerTest, RewardIdsOutsideTheTableOnlyPlayTheSound) {
  const int coins = Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  // Each id is tried both as a reward arriving directly and as a request while nothing is ready;
  // 255 is the largest value a uint8_t holds.
  for (int id : {0, 5, 255}) {
    Ads().OnReward(id);
    Ads().ShowRewardedAd(static_cast<uint8_t>(id));
  }
  // Now the whole path with an advertisement ready: an id that stands for no reward can be
  // requested and earned, and still changes neither board nor coins.
  ads->rewardedReady = true;
  Ads().ShowRewardedAd(7);
  ads->EarnReward();
  EXPECT_EQ(BoardItems(), 0);
  EXPECT_EQ(Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin), coins);
}

TEST_F(AdsManagerTest, NothingReadyShowsTheNoticeAndLoads) {
  NofityPanel& notice = *Panels().nofityPanel;
  // The second attempt asks while the notice is still open, so reopening must also load once more
  // and bring the dialog back to full size.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int loads = ads->Count("LoadRewardedAd");
    AskForBoardItem();
    EXPECT_EQ(ads->Count("LoadRewardedAd"), loads + 1);
    EXPECT_TRUE(notice.gameObject().activeSelf());
    EXPECT_EQ(notice.mess->text, "Ads is not ready yet, please try again later.");
    game.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(notice.dialog->LocalScale().x, 1) << "attempt " << attempt;
  }
  EXPECT_EQ(ads->Count("ShowRewardedAd"), 0);
  EXPECT_EQ(Ads().rewardValue, RewardId::BoardItem) << "the id is kept even when nothing shows";
  // A real tap on the button, which shows that the open notice takes input and closes itself.
  game.Tap(notice.confirm->gameObject());
  EXPECT_FALSE(notice.gameObject().activeSelf());
}

// An advertisement that was ready but failed to show after the player asked: the same notice as
// when none is ready, once; a failure nobody asked for (or already answered) says nothing.
TEST_F(AdsManagerTest, ARewardedAdThatFailsToShowTellsThePlayer) {
  NofityPanel& notice = *Panels().nofityPanel;
  // Stands in for the network reporting that a rewarded advertisement could not be displayed;
  // raising it does not depend on any request.
  const auto failToShow = [this] {
    ads->rewarded.displayFailed.Raise("unit", engine::AdError{engine::ad_error::kDisplayFailed, "failed"},
                                      engine::AdInfo{});
  };
  failToShow();
  EXPECT_FALSE(notice.gameObject().activeSelf()) << "nobody asked";
  ads->rewardedReady = true;
  AskForBoardItem();
  EXPECT_EQ(ads->Count("ShowRewardedAd"), 1);
  EXPECT_FALSE(notice.gameObject().activeSelf());
  // Taken after the request, so the extra load can only come from the failure.
  const int loads = ads->Count("LoadRewardedAd");
  failToShow();
  EXPECT_TRUE(notice.gameObject().activeSelf());
  EXPECT_EQ(notice.mess->text, Tr(TextId::NoticeAdsNotReady));
  EXPECT_EQ(ads->Count("LoadRewardedAd"), loads + 1) << "and the next one loads";
  // The notice is closed first so that a second one would be seen; the first failure has used up
  // the request.
  notice.DisableDialog();
  failToShow();
  EXPECT_FALSE(notice.gameObject().activeSelf()) << "answered once";
  ads->EarnReward();
  EXPECT_EQ(BoardItems(), 0) << "nothing showed, so nothing is paid";
}

TEST_F(AdsManagerTest, RevenueIsReportedTwiceWithSixParameters) {
  // Entering the battle may have sent events of its own; clearing them leaves just the two
  // reports.
  events->events.clear();
  Ads().OnAdRevenuePaidEvent("faa88a4092b669a3",
                             engine::AdInfo{"faa88a4092b669a3", "INTER", "Nimbus Ads", "", 0.0125});
  ASSERT_EQ(events->Names(), (std::vector<std::string>{"ad_max", "ad_impression"}));
  for (const auto& event : events->events) {
    std::vector<std::string> names;
    for (const auto& p : event.parameters) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                               "value", "currency"}));
    // std::get throws when the variant holds another type, so these lines also fix the types: the
    // revenue must be sent as a double, unrounded, and the rest as strings.
    EXPECT_EQ(std::get<std::string>(event.parameters[0].value), "local_mediation");
    EXPECT_EQ(std::get<std::string>(event.parameters[1].value), "Nimbus Ads");
    EXPECT_EQ(std::get<std::string>(event.parameters[2].value), "faa88a4092b669a3");
    EXPECT_EQ(std::get<std::string>(event.parameters[3].value), "INTER");
    EXPECT_EQ(std::get<double>(event.parameters[4].value), 0.0125);
    EXPECT_EQ(std::get<std::string>(event.parameters[5].value), "USD");
  }
}

TEST_F(AdsManagerTest, TheConsentFlowReportsFailureAsTrue) {
  std::vector<std::pair<bool, std::string>> results;
  // Each callback appends one entry, so comparing the whole list also proves that each ran exactly
  // once.
  Ads().LoadAndShowCMPFlow([&](bool failed, const std::string& text) { results.emplace_back(failed, text); });
  // The error stays set for both calls that follow. The callback receives the name of the code,
  // FormUnavailable, and not the message "no form".
  ads->consentError = engine::ConsentError{engine::ConsentErrorCode::FormUnavailable, "no form"};
  Ads().LoadAndShowCMPFlow([&](bool failed, const std::string& text) { results.emplace_back(failed, text); });
  Ads().LoadAndShowCMPFlow();  // no callback: nothing to tell
  const std::vector<std::pair<bool, std::string>> expected = {{false, "The CMP alert was show successfully."},
                                                              {true, "FormUnavailable"}};
  EXPECT_EQ(results, expected);
  EXPECT_FALSE(Ads().IsGDPRRegion());
}

// The network outlives the manager: its notices must not reach a freed one, and its handlers go.
TEST_F(AdsManagerTest, NoticesAfterTheManagerIsDestroyedReachNothing) {
  game.engine().Destroy(&Ads().gameObject());
  // Clears the shared pointer so that nothing reaches the destroyed manager through it. Ads()
  // dereferences that pointer and must not be called from here on.
  DatabaseControler::instance->adsManager = nullptr;
  game.StepFrames(1);
  const engine::AdInfo info{"unit", "REWARDED", "Nimbus Ads", "", 0.01};
  // Every notice is raised before the handlers are counted: a handler left behind would run
  // against the freed manager here, and the counts then show that none stayed registered.
  ads->initialized.Raise();
  for (engine::AdUnitEvents* unit : {&ads->banner, &ads->interstitial, &ads->rewarded}) {
    unit->loaded.Raise("unit", info);
    unit->loadFailed.Raise("unit", engine::AdError{204, "No Fill"});
    unit->displayed.Raise("unit", info);
    unit->displayFailed.Raise("unit", engine::AdError{}, info);
    unit->hidden.Raise("unit", info);
    unit->revenuePaid.Raise("unit", info);
    unit->receivedReward.Raise("unit", engine::AdReward{"reward", 1}, info);
    EXPECT_EQ(unit->loaded.size() + unit->loadFailed.size() + unit->displayed.size() +
                  unit->displayFailed.size() + unit->hidden.size() + unit->revenuePaid.size() +
                  unit->receivedReward.size(),
              0u);
  }
  EXPECT_EQ(ads->initialized.size(), 0u);
}

TEST(AdsSettingsTest, MalformedDeploymentValuesAreRefusedWithoutShowingTheKey) {
  TempFolder folder;
  const std::string path = folder.File("ads.json");
  // 80 characters, short of the 86 in the shipped file's key.
  const std::string secret(80, 'k');
  ASSERT_TRUE(engine::Storage::WriteAtomic(
      path,
      R"({"sdkKey": ")" + secret + R"(", "bannerAdsId": "0123456789abcdef", "interAdsId": "0123456789ABCDEF",
              "rewardAdsId": 5, "adPlatform": "local"})"));
  engine::Log log;
  // Capturing is what lets Contains search the messages below; echoing is turned off.
  log.SetEcho(false);
  log.SetCapture(true);
  const AdsSettings settings = AdsSettings::Load(path, log);
  // Fields are judged one by one: a refused value becomes empty while the well-formed banner id
  // beside it is kept. The number given for rewardAdsId is refused as well, since an id must be a
  // string.
  EXPECT_EQ(settings.sdkKey, "");
  EXPECT_EQ(settings.bannerAdsId, "0123456789abcdef");
  EXPECT_EQ(settings.interAdsId, "") << "upper case is not the form";
  EXPECT_EQ(settings.rewardAdsId, "");
  // The log names the refused field so that it can be found, but must not repeat its value.
  EXPECT_TRUE(log.Contains("sdkKey"));
  EXPECT_FALSE(log.Contains(secret));

  // Loads the configuration from the source tree. A refused value comes back empty, so the right
  // length also shows that the field was accepted.
  const AdsSettings shipped = AdsSettings::Load(std::string(MD_SOURCE_CONTENT_DIR) + "/config/ads.json", log);
  EXPECT_EQ(shipped.sdkKey.size(), 86u);
  for (const std::string* id :
       {&shipped.bannerAdsId, &shipped.interAdsId, &shipped.rewardAdsId, &shipped.openAdsId})
    EXPECT_EQ(id->size(), 16u);
}

// A file cut short in the key: the parser's words would quote it.
TEST(AdsSettingsTest, ABrokenFileIsRefusedWithoutShowingTheKey) {
  TempFolder folder;
  const std::string path = folder.File("ads.json");
  // The key has the full length here, so only the missing end of the file can be the reason for
  // refusing it.
  const std::string secret(86, 'k');
  ASSERT_TRUE(engine::Storage::WriteAtomic(path, R"({"adPlatform": "local", "sdkKey": ")" + secret));
  engine::Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  const AdsSettings settings = AdsSettings::Load(path, log);
  EXPECT_EQ(settings.sdkKey, "");
  // The message is a fixed text with the path; passing on the parser's own words could carry part
  // of the key into the log.
  EXPECT_TRUE(log.Contains("ads settings " + path + ": not readable (not valid JSON)"));
  EXPECT_FALSE(log.Contains(secret));
}

}  // namespace
}  // namespace md::testing
