#include "battle/result_panel.h"

#include <algorithm>
#include <string>

#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "data/saturating.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "scenes/scene_index.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"
#include "text/localized_text.h"

namespace md {
namespace {

// The screen's reveals, one after another: the banner at once, then what the fight earned, the
// multiplier offer and last the skip, each with a short overshooting grow from its own size.
constexpr float kPopSeconds = 0.3f;
constexpr float kBannerFrom = 1.6f;
constexpr float kEarnedAfter = 0.5f;
constexpr float kOfferAfter = 0.5f;
constexpr float kOfferFrom = 0.8f;
constexpr float kSkipAfter = 1;
constexpr float kPaidFrom = 0.7f;  // the payout's dialog

// A short overshooting grow, so each reveal catches the eye.
void Pop(engine::GameObject& object, float from) {
  object.transform.SetLocalScale({from, from, 1});
  object.engine().tweens.Scale(object.transform, {1, 1, 1}, kPopSeconds).SetEase(engine::Ease::OutBack);
}

// A label never shows before the picture it sits on or beside: a window makes new pictures in the
// background, and a bare text over an empty spot looks broken. Held for a second at most.
constexpr double kLongestLabelHold = 1;

void ShowLabels(engine::GameObject& object, bool shown) {
  if (auto* label = object.GetComponent<engine::Text>()) label->SetEnabled(shown);
  for (const auto& child : object.children()) ShowLabels(*child, shown);
}

}  // namespace

void ResultPanel::PopIn(engine::GameObject* object, float from) {
  if (!object) return;
  object->SetActive(true);
  Pop(*object, from);
  if (engine().backend().PicturesShown(engine(), *object)) return;
  ShowLabels(*object, false);
  StartRoutine(LabelsWithPictures(object));
}

engine::Routine ResultPanel::LabelsWithPictures(engine::GameObject* object) {
  const double since = engine().clock.time;
  // Named: a temporary awaited with a capture this large is destroyed twice by GCC 12.
  const engine::WaitUntil pictures{[this, object, since] {
    return engine().clock.time - since >= kLongestLabelHold ||
           engine().backend().PicturesShown(engine(), *object);
  }};
  co_await pictures;
  ShowLabels(*object, true);
}

void ResultPanel::Awake() {
  if (claimBtn) claimBtn->AddListener([this] { OnClaim(); });
  if (skipBtn) skipBtn->AddListener([this] { OnSkip(); });
}

void ResultPanel::Init(int value, bool isVictoryValue) {
  isVictory = isVictoryValue;
  gameObject().SetActive(true);
  coin = isVictory ? value : value / 2;
  // The coins this screen shows are the player's from now on, whatever ends the run; the label counts
  // them in when the player leaves the screen.
  coinBefore_ = DatabaseControler::Hub().Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
  DatabaseControler::Hub().Database.PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, coin);
  credited_ = coin;
  if (youEarnCoin) SetText(*youEarnCoin, TextId::ResultEarned, {TextArg::Number("coins", coin)});
  if (isVictory && defeatBanner) defeatBanner->SetActive(false);
  if (!isVictory && victoryBanner) victoryBanner->SetActive(false);
  // The screen brings its own banner; the fight's would show twice behind it.
  if (GameManager* game = GameManager::instance) {
    game->Middle().youWinFx->SetActive(false);
    game->Middle().youLoseFx->SetActive(false);
  }
  PopIn(isVictory ? victoryBanner : defeatBanner, kBannerFrom);
  StartRoutine(ResuftSequential());
}

engine::Routine ResultPanel::ResuftSequential() {
  co_await engine::WaitForSeconds{kEarnedAfter};
  PopIn(youearnObject);
  co_await engine::WaitForSeconds{kOfferAfter};
  PopIn(rewardPanel, kOfferFrom);
  co_await engine::WaitForSeconds{kSkipAfter};
  if (skipBtn) PopIn(&skipBtn->gameObject());
}

void ResultPanel::OnEventReward(int value) {
  coinClaim = SaturatingMul(value, coin);
  if (goldText) goldText->text = TrNumber(coinClaim);
  if (claimX) SetText(*claimX, TextId::ResultClaimTimes, {TextArg::Number("times", value)});
}

// Pays nothing itself; the coins are added in OnReward.
void ResultPanel::OnClaim() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->adsManager)
    hub->adsManager->ShowRewardedAd(RewardId::ResultMultiplier);
}

void ResultPanel::OnReward() {
  AddCoin(coinClaim);
  if (resuftRewardPanel) resuftRewardPanel->OnInit(coinClaim);
}

void ResultPanel::OnSkip() {
  // Both buttons are locked before the coins are added, so a second press cannot pay again.
  // RewardNeedle also reads the claim button's state and stops sweeping once it is off.
  if (skipBtn) skipBtn->interactable = false;
  if (claimBtn) claimBtn->interactable = false;
  AddCoin(coin);
  OnShowUnlock();
}

void ResultPanel::OnShowUnlock() {
  const int level = DatabaseControler::Hub().Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Level);
  GamePlay_PanelContainer* panels = BattlePanels();
  if (isVictory && level < SkinManager::kSkinsOffered && panels) {
    // The skin reward fills the screen: the payout and its popup would show through it.
    gameObject().SetActive(false);
    panels->unlockSkinPanel->Init(panels->skinManager->GetSkinInfo(level - 1));
    return;
  }
  GameManager::instance->LoadScene(scenes::kBattleScene);
}

void ResultPanel::AddCoin(int value) {
  // The base credited when the panel opened counts towards the first payout; it is never taken back.
  PlayerInfoData& player = DatabaseControler::Hub().Database.PlayerInfoData;
  player.AddValueDatabase(TypeDatabase::Coin, std::max(0, SaturatingSub(value, credited_)));
  credited_ = 0;
  if (GameManager* game = GameManager::instance)
    game->Top().coinStats->SetCoinNumber(coinBefore_, player.GetValueDatabase(TypeDatabase::Coin));
}

void ResuftRewardPanel::Awake() {
  if (claimBtn) claimBtn->AddListener([this] { OnClick(); });
}

void ResuftRewardPanel::OnInit(int coin) {
  gameObject().SetActive(true);
  if (!dialog) return;
  if (engine::Transform* box = dialog->transform().parent()) Pop(box->gameObject(), kPaidFrom);
  SetText(*dialog, TextId::RewardCoins, {TextArg::Number("coins", coin)});
}

void ResuftRewardPanel::OnClick() {
  // Leading on twice would open the skin offer again or start a second reload.
  if (claimBtn) claimBtn->interactable = false;
  if (GamePlay_PanelContainer* panels = BattlePanels()) panels->resultPanel->OnShowUnlock();
}

}  // namespace md
