/*
 * Drives a battle from scene start to reload. Start sets up the board and the screens with the
 * spawn and fight buttons off, and a routine enables them a second later. OnEndGame sets the
 * outcome flags, then a routine records the result, runs the slow motion, asks for an
 * advertisement and pays out, either on the spot in one tutorial step or through the result panel.
 * The accessors dereference their links unchecked, so the scene's wiring must be complete before
 * they are used.
 */
#include "battle/game_manager.h"

#include <algorithm>

#include "battle/gameplay_ui.h"
#include "battle/result_panel.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/bot_controler.h"
#include "combat/character.h"
#include "data/saturating.h"
#include "hub/hub_services.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "scenes/scene_index.h"
#include "skins/skin_manager.h"
#include "tutorial/tutorial_manager.h"

namespace md {

void GameManager::Awake() {
  instance = this;
}

void GameManager::OnDestroy() {
  // Cleared only if it still points here, so a controller that registered itself in the meantime
  // keeps its place.
  if (instance == this) instance = nullptr;
}

GamePlay_MiddleUI& GameManager::Middle() const {
  return *gamePlayUIManager->gamePlay_MiddleUI;
}

GamePlay_TopUi& GameManager::Top() const {
  return *gamePlayUIManager->gamePlay_TopUi;
}

GamePlay_PanelContainer& GameManager::Panels() const {
  return *gamePlayUIManager->gamePlay_PanelContainer;
}

TutorialManager& GameManager::Tutorial() const {
  return *Panels().tutorialManager;
}

// The sum is taken in 64 bits so that two large prices cannot overflow, and the halving drops the
// remainder: 101 and 150 give 251 / 2 = 125, then 625.
int GameManager::Payout(int meleePrice, int rangedPrice) {
  return SaturatingMul(Saturate((int64_t{meleePrice} + rangedPrice) / 2), 5);
}

void GameManager::Start() {
  SaveBatch batch;  // restoring the board and the collection writes once at most
  if (DatabaseControler* hub = DatabaseControler::instance) hub->UseNotice(Panels().nofityPanel);
  skillSlotManager->Init();
  gamePlayUIManager->Init();
  if (auto* bot = mainOpponent->gameObject().GetComponent<BotControler>()) bot->InitBot();
  skillSlotManager->spawnMeleeBtn->IsActived(false);
  skillSlotManager->spawnRangedBtn->IsActived(false);
  Middle().buttonFight->IsActive(false);
  StartRoutine(DelayShowTutorial());
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->adsManager)
    hub->adsManager->ShowBanner();
}

// Serves both the start and the end of a fight, so each of them asks for a save.
void GameManager::OnChangeFighting(bool isfightingValue) {
  isfighting = isfightingValue;
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->jsonConverter)
    hub->jsonConverter->SAVE_DATA();
}

engine::Routine GameManager::DelayShowTutorial() {
  co_await engine::WaitForSeconds{1};
  skillSlotManager->spawnMeleeBtn->IsActived(true);
  skillSlotManager->spawnRangedBtn->IsActived(true);
  Middle().buttonFight->IsActive(true);
  Tutorial().Active();
}

void GameManager::OnEndGame(bool isVictory) {
  SaveBatch batch;  // the fight's end, the level and the beaten skin reach the file together
  // Both flags are set before the calls below, so whatever those run already sees the fight as
  // ended and its outcome.
  isEndGame = true;
  isVictory_ = isVictory;
  OnChangeFighting(false);
  Character::EndOfFight(*this);
  StartRoutine(EndGameScorotine(isVictory));
}

engine::Routine GameManager::EndGameScorotine(bool isVictory) {
  Database& db = DatabaseControler::Hub().Database;
  // Read before a win adds 1, so it stays the level just fought: a stored 4 is reported as 5 on a
  // win or a loss, while the skin call gets 4.
  const int level = db.PlayerInfoData.GetValueDatabase(TypeDatabase::Level);
  FirebaseManager* analytics = DatabaseControler::Hub().firebaseManager;
  GamePlay_MiddleUI& middle = Middle();
  if (isVictory) {
    middle.youWinFx->SetActive(true);
    db.PlayerInfoData.AddValueDatabase(TypeDatabase::Level, 1);
    // The beaten opponent's skin is marked with the level, so that quitting on the result screen
    // keeps it unlockable; the level reward panel marks it again, changing nothing. From level 69 on
    // the opponent wears the last skin, which no panel offers: only the collection unlocks it.
    Panels().skinManager->OnVictorySkin(std::min(level, SkinManager::kLastSkin));
    if (analytics) analytics->SendLevelEvent(SaturatingAdd(level, 1), "WIN");
  } else {
    if (analytics) analytics->SendLevelEvent(SaturatingAdd(level, 1), "LOSE");
    middle.youLoseFx->SetActive(true);
  }

  engine().clock.timeScale = 0.3f;  // slow motion
  co_await engine::WaitForSeconds{0.5f};
  engine().clock.timeScale = 1;
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->adsManager)
    hub->adsManager->ShowInterstitial();
  co_await engine::WaitForSeconds{1};

  const int coin = Payout(db.PlayerInfoData.GetValueDatabase(TypeDatabase::MeleeCoin),
                          db.PlayerInfoData.GetValueDatabase(TypeDatabase::RangedCoin));
  // In this tutorial step the result panel is skipped, and the full payout is credited whether the
  // fight was won or lost.
  if (db.TutorialData.GetStep() == tutorial_step::kFinishFight) {
    co_await engine::WaitForSeconds{1};
    // Opened after the last wait, so the batch does not stay open across frames while it joins the
    // coins and the step.
    SaveBatch batch;
    const int old = db.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
    db.PlayerInfoData.AddValueDatabase(TypeDatabase::Coin, coin);
    Top().coinStats->SetCoinNumber(old, SaturatingAdd(old, coin));
    db.TutorialData.OverrideValue_Step(tutorial_step::kBuySecondMelee);
    LoadScene(scenes::kBattleScene);
    co_return;
  }
  // The panel credits the coins itself and halves them after a defeat, so 625 becomes 312.
  Panels().resultPanel->Init(coin, isVictory);
}

void GameManager::LoadScene(int value) {
  gamePlayUIManager->animatorUI->SetTrigger("EndGame");
  // The scene changes a second after the trigger, leaving the closing transition time to play.
  StartRoutine(DelayLoadScene(value));
}

engine::Routine GameManager::DelayLoadScene(int value) {
  co_await engine::WaitForSeconds{1};
  engine().scenes.LoadScene(value);
}

}  // namespace md
