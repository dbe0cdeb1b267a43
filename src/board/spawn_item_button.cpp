/*
 * Runs a buy button for board items. A tap sounds the click, and while the button is active it
 * asks the slot manager for a level-0 item, moves the tutorial on if it was waiting for a
 * purchase, and refreshes both buy buttons. Price and balance are read from the hub's player data
 * each time, so the display is only as fresh as the last Init or CheckEnoughMoney. The button
 * starts inactive: IsActived(true) must come before taps buy anything.
 */
#include "board/spawn_item_button.h"

#include "audio/sound_index.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "text/localized_text.h"
#include "tutorial/tutorial_manager.h"

namespace md {

void SpawnItemButton::Awake() {
  btn = gameObject().GetComponent<engine::Button>();
  if (btn) {
    btn->AddListener([this] { OnClick(); });
    btn->interactable = true;  // the click sound plays even while the button is not active
  }
}

// The button itself stays clickable, so a tap while inactive still sounds; it looks dimmed instead.
void SpawnItemButton::IsActived(bool value) {
  isActived = value;
  auto* look = gameObject().GetComponent<engine::CanvasGroup>();
  if (!look) look = gameObject().AddComponent<engine::CanvasGroup>();
  look->alpha = value ? 1.0f : 0.55f;
}

int SpawnItemButton::Price() const {
  const TypeDatabase kind = type == SkillType::Melee ? TypeDatabase::MeleeCoin : TypeDatabase::RangedCoin;
  return DatabaseControler::Hub().Database.PlayerInfoData.GetValueDatabase(kind);
}

void SpawnItemButton::Init() {
  if (type == SkillType::Melee || type == SkillType::Ranged) OveriderCoinText(Price());
  CheckEnoughMoney();
}

void SpawnItemButton::CheckEnoughMoney() {
  // Having exactly the price is enough: at a price of 100, 100 coins show the price and 99 show
  // the advertisement.
  const bool enough =
      DatabaseControler::Hub().Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin) >= Price();
  if (adsObject) adsObject->SetActive(!enough);
  if (moneyObject) moneyObject->SetActive(enough);
  // Short of coins, the button plays an advertisement instead: it says so, not a price it won't take.
  if (!coinText) return;
  if (enough) {
    coinText->text = TrNumber(Price());
  } else {
    SetText(*coinText, TextId::BoardWatchAd);
  }
}

void SpawnItemButton::OnClick() {
  DatabaseControler* hub = DatabaseControler::instance;
  if (hub->audioManager) hub->audioManager->PlaySFX(sound::kClick, 1);
  if (!isActived) return;
  SaveBatch batch;  // the purchase and the lesson's step: one write
  GameManager* game = GameManager::instance;
  if (game && game->skillSlotManager) game->skillSlotManager->CreateItemOnSlot(type, 0);
  TutorialData& tutorial = hub->Database.TutorialData;
  const int step = tutorial.GetStep();
  // Only these three steps move on. The last arm below stands for kBuySecondMelee alone, so a step
  // added to this condition needs its own arm or it jumps to kMerge.
  if (step == tutorial_step::kBuyMelee || step == tutorial_step::kBuyRanged ||
      step == tutorial_step::kBuySecondMelee) {
    tutorial.OverrideValue_Step(step == tutorial_step::kBuyMelee    ? tutorial_step::kBuyRanged
                                : step == tutorial_step::kBuyRanged ? tutorial_step::kFirstFight
                                                                    : tutorial_step::kMerge);
    if (game) game->Tutorial().Active();
  }
  if (game) {
    // Both buttons compare against the same coin balance, so a tap on one can change what the
    // other shows.
    game->Middle().spawnMeleeBtn->CheckEnoughMoney();
    game->Middle().spawnRangedBtn->CheckEnoughMoney();
  }
}

// Goes through the reward path, with neither the active check nor the tutorial step of OnClick.
void SpawnItemButton::SpawnSkill(int id) {
  if (GameManager* game = GameManager::instance; game && game->skillSlotManager)
    game->skillSlotManager->CreateItemReward(type, id);
}

void SpawnItemButton::OveriderCoinText(int coin) {
  if (coinText) coinText->text = TrNumber(coin);
}

}  // namespace md
