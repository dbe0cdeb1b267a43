/*
 * Drives the result screen that follows a fight: its parts appear in turn, the payout is saved at
 * once, a claim tops it up, and the way on leads to a skin offer or a reload of the battle. The
 * tests enter a battle and call Init with a payout and an outcome instead of playing a fight. They
 * then tap buttons and step time, or call OnEventReward, OnReward and OnSkip directly in place of
 * the needle, a completed advertisement and a tap. Results are read from the save, the labels and
 * the count of scene loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "data/database_json.h"
#include "data/save_shape.h"
#include "harness/game_harness.h"
#include "hub/hub_services.h"
#include "platform/anim/animator.h"
#include "platform/core/text_format.h"
#include "platform/storage/storage.h"
#include "platform/ui/rect_transform.h"
#include "skins/skin_item.h"
#include "skins/unlock_skin_panel.h"

namespace md::testing {
namespace {

// This and the helpers below go through the singletons afresh on each call, so they follow the
// current game even when a test builds several harnesses. They need a battle to have been entered
// first.
Database& Save() {
  return DatabaseControler::instance->Database;
}
int Coins() {
  return Save().PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
}
GamePlay_PanelContainer& Panels() {
  return *GameManager::instance->gamePlayUIManager->gamePlay_PanelContainer;
}
ResultPanel& Result() {
  return *Panels().resultPanel;
}
// Looks at the whole chain of parents, so a part inside a hidden panel counts as not shown even if
// it is active itself. Null counts as not shown.
bool Shown(const engine::GameObject* object) {
  return object && object->ActiveInHierarchy();
}

// An ad network whose full-screen state the test sets; it never shows anything itself.
class CoveringAds : public engine::AdNetwork {
 public:
  bool showing = false;
  void SetSdkKey(const std::string&) override {}
  void Initialize() override {}
  bool IsInitialized() const override { return true; }
  void CreateBanner(const std::string&, engine::BannerPosition) override {}
  void SetBannerBackgroundColor(const std::string&, engine::Color) override {}
  void SetBannerWidth(const std::string&, float) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void LoadInterstitial(const std::string&) override {}
  bool IsInterstitialReady(const std::string&) const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewardedAd(const std::string&) override {}
  // Neither kind of advertisement is ever ready, so a tap on claim pays nothing and the covered
  // state depends on showing alone.
  bool IsRewardedAdReady(const std::string&) const override { return false; }
  void ShowRewardedAd(const std::string&) override {}
  bool IsShowingFullscreenAd() const override { return showing; }
  void ShowConsentFlow(std::function<void(const std::optional<engine::ConsentError>&)>) override {}
};

class ResultPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.EnterBattle();
    Save().TutorialData.step = 19;
  }
  GameHarness game{5};
};

TEST_F(ResultPanelTest, RevealsThePayoutThenTheOfferThenTheSkip) {
  Result().Init(250, true);
  EXPECT_TRUE(Shown(Result().victoryBanner));
  EXPECT_FALSE(Shown(Result().defeatBanner));
  EXPECT_FALSE(Shown(GameManager::instance->gamePlayUIManager->gamePlay_MiddleUI->youWinFx));
  // The times lie 0.05 s on either side of each change: the payout at 0.5 s, the offer at 1 s and
  // the skip at 2 s.
  const struct {
    double at;
    bool earn, offer, skip;
  } steps[] = {{0.45, false, false, false}, {0.55, true, false, false}, {0.95, true, false, false},
               {1.05, true, true, false},   {1.95, true, true, false},  {2.05, true, true, true}};
  double now = 0;
  for (const auto& s : steps) {
    // The table holds times since Init while StepSeconds takes a duration, so only the difference
    // is stepped: 0.45, then 0.10, then 0.40 and so on.
    game.StepSeconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(Shown(Result().youearnObject), s.earn);
    EXPECT_EQ(Shown(Result().rewardPanel), s.offer);
    EXPECT_EQ(Shown(&Result().skipBtn->gameObject()), s.skip);
  }
}

// In a window new pictures are made in the background: each part of the screen shows its labels
// together with its pictures, not before them (nor for ever after, should a picture never come).
TEST_F(ResultPanelTest, EachPartShowsItsLabelsTogetherWithItsPictures) {
  bool ready = false;
  std::vector<const engine::GameObject*> asked;
  // Stands in for the backend's answer on whether the pictures under an object are there. It also
  // records which objects were asked about, so the test can tell that the payout part was really
  // waited for.
  game.backend().picturesShown = [&](const engine::GameObject& root) {
    asked.push_back(&root);
    return ready;
  };
  // Judges a part by the first Text found in it, searching depth first. IsActiveAndEnabled also
  // covers a label that is hidden by disabling the component while its object stays active. A part
  // without any text reads as not shown.
  const auto labelShown = [](engine::GameObject* part) {
    engine::Text* label = nullptr;
    std::function<void(engine::GameObject&)> find = [&](engine::GameObject& o) {
      if (auto* text = o.GetComponent<engine::Text>(); text && !label) label = text;
      for (const auto& child : o.children()) find(*child);
    };
    find(*part);
    return label && label->IsActiveAndEnabled();
  };
  Result().Init(250, true);
  game.StepSeconds(0.55);
  ASSERT_TRUE(Shown(Result().youearnObject));
  EXPECT_FALSE(labelShown(Result().youearnObject)) << "the payout's pill is still on its way";
  EXPECT_FALSE(labelShown(Result().victoryBanner));
  EXPECT_NE(std::find(asked.begin(), asked.end(), Result().youearnObject), asked.end());
  ready = true;
  game.StepFrames(1);
  EXPECT_TRUE(labelShown(Result().youearnObject)) << "the pictures came: the labels with them";
  EXPECT_TRUE(labelShown(Result().victoryBanner));
  // Set back before the offer appears at 1 s, so that part starts its own wait. The step below
  // ends just after 1.05 s.
  ready = false;
  game.StepSeconds(0.5);
  ASSERT_TRUE(Shown(Result().rewardPanel));
  EXPECT_FALSE(labelShown(Result().rewardPanel));
  // The answer stays false here, so only a limit on the waiting can bring the labels out.
  game.StepSeconds(1.1);
  EXPECT_TRUE(labelShown(Result().rewardPanel)) << "a picture that never comes holds nothing for ever";
}

TEST_F(ResultPanelTest, ADefeatHalvesThePayoutAndTheSkipPaysItOnceAndReloads) {
  const int coins = Coins();
  const int loads = game.engine().scenes.loadCount();
  Result().Init(275, false);
  // Half of 275 in whole numbers is 137; the odd coin is dropped.
  EXPECT_EQ(Result().youEarnCoin->text, "你获得： 137");
  EXPECT_FALSE(Shown(Result().victoryBanner));
  EXPECT_TRUE(Shown(Result().defeatBanner));
  game.StepSeconds(2.1);
  game.Tap(Result().skipBtn->gameObject());
  EXPECT_EQ(Coins(), coins + 137);
  EXPECT_FALSE(Result().skipBtn->interactable);
  EXPECT_FALSE(Result().claimBtn->interactable);
  game.Tap(Result().skipBtn->gameObject());
  EXPECT_EQ(Coins(), coins + 137) << "an unclickable skip pays nothing more";
  game.StepSeconds(0.5);
  EXPECT_EQ(GameManager::instance->gamePlayUIManager->gamePlay_TopUi->coinStats->numberText->text, "1,137")
      << "the top bar counts up, grouped";
  EXPECT_FALSE(Shown(&Panels().unlockSkinPanel->gameObject()));
  // Together with the 0.5 s above this is 1.1 s after the skip, by which time the battle has
  // loaded once more.
  game.StepSeconds(0.6);
  EXPECT_EQ(game.engine().scenes.loadCount(), loads + 1);
}

TEST_F(ResultPanelTest, AClaimPaysTheMultipliedPayoutInsteadOfTheBaseAndConfirmsIt) {
  // Read before Init, because Init itself already pays the base of a victory or a defeat.
  const int coins = Coins();
  Result().Init(250, true);
  // Sets the multiplier the way the needle does: 3 times 250 offers 750.
  Result().OnEventReward(3);
  EXPECT_EQ(Result().claimX->text, "领取 X3");
  EXPECT_EQ(Result().goldText->text, "750");
  Result().OnClaim();
  EXPECT_TRUE(Result().claimBtn->interactable) << "a claim changes nothing by itself";
  EXPECT_TRUE(Result().skipBtn->interactable);
  EXPECT_EQ(Coins(), coins + 250) << "the base shown is the player's already";
  // The first reward adds only what the base has not paid yet, 750 - 250 = 500, for 750 in all.
  // The second one below adds the full 750, which makes 1500.
  Result().OnReward();
  EXPECT_EQ(Coins(), coins + 750);
  ResuftRewardPanel& dialog = *Result().resuftRewardPanel;
  EXPECT_TRUE(Shown(&dialog.gameObject()));
  EXPECT_EQ(dialog.dialog->text, "\n你刚刚获得750个金币！");
  Result().OnReward();
  EXPECT_EQ(Coins(), coins + 1500) << "each completed advertisement pays";
  EXPECT_TRUE(Result().claimBtn->interactable);
}

// Quitting, leaving the app or a crash once the screen shows its payout loses none of it; a claim after
// that adds only the difference, and the top bar counts from the coins before the fight.
TEST_F(ResultPanelTest, TheBasePayoutIsOnDiskOnceShownAndAClaimAddsTheDifference) {
  const int coins = Coins();
  Result().Init(250, true);
  // Reads the coins back from the file instead of from memory. The save is settled first because a
  // write may still be pending, and ok is checked so that an unreadable file does not pass for a
  // coin count.
  const auto onDisk = [&] {
    game.SettleSave();
    const auto text = engine::Storage::ReadAll(game.SavePath()).text;
    const DatabaseParse parsed = DatabaseJson::Parse(text.value_or(""), Save(), SaveShapeOf(Save()));
    EXPECT_TRUE(parsed.ok);
    return parsed.database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  };
  EXPECT_EQ(onDisk(), coins + 250);
  Result().OnEventReward(4);
  // 4 times 250 is 1000, of which 250 is already paid, so this adds 750.
  Result().OnReward();
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_EQ(onDisk(), coins + 1000);
  game.StepSeconds(0.6);
  EXPECT_EQ(GameManager::instance->gamePlayUIManager->gamePlay_TopUi->coinStats->numberText->text,
            engine::FormatThousands(coins + 1000));
}

// "直接领取" and "以后再说" share a spot: a double tap there takes the payout and keeps the skin offer.
TEST_F(ResultPanelTest, ADoubleTapOnSkipDoesNotDismissTheSkinOfferItOpens) {
  Result().Init(250, true);
  game.StepSeconds(2.1);
  UnlockSkinPanel& offer = *Panels().unlockSkinPanel;
  const engine::Vector2 spot = game.ScreenPointOf(Result().skipBtn->gameObject());
  // Checks the premise of the test: if the two buttons lay apart, the second tap would miss the
  // later button and the test would prove nothing.
  ASSERT_LT((spot - game.ScreenPointOf(offer.laterBtn->gameObject())).Length(), 40.0f) << "the same spot";
  // Taps a fixed point and not an object, as a finger does: the second tap lands on whatever the
  // first one has opened there.
  game.backend().InjectTap(spot);
  game.StepSeconds(0.15);
  ASSERT_TRUE(Shown(&offer.gameObject()));
  game.backend().InjectTap(spot);
  game.StepSeconds(0.5);
  EXPECT_TRUE(Shown(&offer.gameObject())) << "the second tap was the rest of the first";
  EXPECT_TRUE(offer.laterBtn->interactable);
}

// Coins read the same everywhere they show: grouped by thousands, as the top bar counts them.
TEST_F(ResultPanelTest, CoinNumbersAreGroupedWhereverTheyShow) {
  EXPECT_EQ(GameManager::instance->gamePlayUIManager->gamePlay_TopUi->coinStats->numberText->text,
            engine::FormatThousands(Coins()));
  Result().Init(2500, true);
  EXPECT_EQ(Result().youEarnCoin->text, "你获得： 2,500");
  Result().OnEventReward(2);
  EXPECT_EQ(Result().goldText->text, "5,000");
  Result().OnReward();
  EXPECT_EQ(Result().resuftRewardPanel->dialog->text, "\n你刚刚获得5,000个金币！");
}

TEST_F(ResultPanelTest, AClaimBeforeAnyOfferPaysNothing) {
  const int coins = Coins();
  Result().Init(250, true);
  // No offer has been made, so the claim is worth 0. A plain difference would be 0 - 250; the
  // coins must not drop by the base that was already paid.
  Result().OnReward();
  EXPECT_EQ(Coins(), coins + 250) << "the base stays; a claim of nothing adds nothing";
  EXPECT_EQ(Result().resuftRewardPanel->dialog->text, "\n你刚刚获得0个金币！");
}

TEST_F(ResultPanelTest, TheDialogLeadsOnOnce) {
  Save().PlayerInfoData.OverrideValueDatabase(TypeDatabase::Level, 3);
  const int loads = game.engine().scenes.loadCount();
  // A defeat, so the dialog leads to a reload that can be counted and not to a skin offer.
  Result().Init(250, false);
  Result().OnEventReward(2);
  Result().OnReward();
  engine::Button& claim = *Result().resuftRewardPanel->claimBtn;
  game.Tap(claim.gameObject());
  EXPECT_FALSE(claim.interactable);
  game.StepSeconds(0.3);
  // A second tap that got through would start the transition over and put its time back near zero.
  game.Tap(claim.gameObject());
  EXPECT_GE(GameManager::instance->gamePlayUIManager->animatorUI->stateTime(), 0.3f)
      << "the closing transition was not started again";
  game.StepSeconds(0.8);
  EXPECT_EQ(game.engine().scenes.loadCount(), loads + 1);
}

TEST(ResultPanelLeadsOn, ToTheBeatenSkinWhileTheLevelIsBelowSeventyElseToTheNextFight) {
  // The level is the one after the fight, so the beaten skin is one below it: level 5 offers skin
  // 4 and level 69 offers skin 68. At level 70, or after a defeat, there is no offer and the
  // battle reloads.
  const struct {
    int level;
    bool victory;
    int offered;  // -1: the battle reloads
  } cases[] = {{1, true, 0}, {5, true, 4}, {69, true, 68}, {70, true, -1}, {5, false, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.victory ? " won" : " lost"));
    GameHarness game{5};
    game.EnterBattle();
    Save().TutorialData.step = 19;
    Save().PlayerInfoData.OverrideValueDatabase(TypeDatabase::Level, c.level);
    const int loads = game.engine().scenes.loadCount();
    Result().Init(250, c.victory);
    // Called directly, which spares the 2 s until the button can be tapped.
    Result().OnSkip();
    UnlockSkinPanel& offer = *Panels().unlockSkinPanel;
    EXPECT_EQ(Shown(&offer.gameObject()), c.offered >= 0);
    EXPECT_EQ(Shown(&Result().gameObject()), c.offered < 0)
        << "nothing of the payout shows through the skin offer";
    if (c.offered >= 0) {
      EXPECT_EQ(offer.skinItem->skinInfo.id, c.offered);
    }
    // Long enough for a reload to happen, so an unchanged count means that the offer really holds
    // the game on this screen.
    game.StepSeconds(1.1);
    EXPECT_EQ(game.engine().scenes.loadCount(), loads + (c.offered < 0 ? 1 : 0));
  }
}

// The multiplier on the tile under the needle, read from the laid-out bar.
int MultiplierUnderNeedle(const engine::GameObject& bar) {
  // The needle and the tiles are children of the same bar, so their local positions can be
  // compared directly.
  const float x = bar.FindChild("needle")->transform.LocalPosition().x;
  int multiplier = 0;
  // Walks the tiles by number, which must run from left to right, and stops at the first name that
  // does not exist. The multiplier is kept from tile to tile so that a needle beyond the last slot
  // still gets the last tile's value.
  for (int i = 0;; ++i) {
    const engine::GameObject* tile = bar.FindChild("segment" + std::to_string(i));
    if (!tile) return multiplier;  // past the last slot's end: the bar's right end
    // Drops the first character of the label, so "X3" gives 3.
    multiplier = std::stoi(tile->FindChild("label")->GetComponent<engine::Text>()->text.substr(1));
    // The tiles sit 6 units apart; a needle in the gap points at the tile whose slot holds it.
    const float half = (tile->GetComponent<engine::RectTransform>()->size.x + 6) / 2;
    // Each slot reaches half a tile plus half a gap from the tile's centre. A tile 44 wide would
    // have a slot of 25 to either side. The first slot whose right edge lies beyond the needle is
    // the one.
    if (x < tile->transform.LocalPosition().x + half) return multiplier;
  }
}

TEST_F(ResultPanelTest, TheNeedleOffersWhatItPointsAtAndStopsWhileTheClaimedAdShows) {
  auto ads = std::make_unique<CoveringAds>();
  // Kept because the engine owns the network after the move, while the test still has to switch
  // showing.
  CoveringAds& network = *ads;
  game.engine().SetAdNetwork(std::move(ads));
  Result().Init(275, true);
  // Just past 1 s, when the offer with its bar appears.
  game.StepSeconds(1.02);
  ASSERT_TRUE(Shown(Result().rewardPanel));
  const engine::GameObject& bar = *Result().rewardPanel->FindChild("bar");
  std::vector<int> seen;
  // On each frame the label and the amount must agree with the tile under the needle, so neither
  // may lag behind it. Only changes go into seen, which turns the frames into the order of tiles
  // crossed.
  for (int frame = 0; frame < 130; ++frame) {
    const int under = MultiplierUnderNeedle(bar);
    ASSERT_EQ(Result().claimX->text, "领取 X" + std::to_string(under)) << "frame " << frame;
    ASSERT_EQ(Result().goldText->text, engine::FormatThousands(275 * under)) << "frame " << frame;
    if (seen.empty() || seen.back() != under) seen.push_back(under);
    game.StepFrames(1);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 4, 3, 2, 3, 4, 5, 4, 3, 2})) << "there and back, and again";

  const auto needleX = [&bar] { return bar.FindChild("needle")->transform.LocalPosition().x; };
  game.StepFrames(20);
  game.Tap(Result().claimBtn->gameObject());
  // Read right after the tap and before the advertisement shows, so the needle must already stand
  // still from the tap on.
  const float stopped = needleX();
  const std::string offered = Result().claimX->text;
  EXPECT_TRUE(Result().claimBtn->interactable);
  network.showing = true;
  game.StepSeconds(3);
  EXPECT_EQ(needleX(), stopped) << "frozen while the advertisement covers the game";
  network.showing = false;
  // Brackets the pause after the advertisement: the needle still stands after 0.3 s and has moved
  // again by 0.5 s.
  game.StepSeconds(0.3);
  EXPECT_EQ(needleX(), stopped) << "a moment to see where it stopped";
  EXPECT_EQ(Result().claimX->text, offered);
  game.StepSeconds(0.2);
  EXPECT_NE(needleX(), stopped) << "nothing was paid: it moves on";
}

}  // namespace
}  // namespace md::testing
