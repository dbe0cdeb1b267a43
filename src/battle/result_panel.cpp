#include "battle/result_panel.h"

#include "app/hub_services.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "platform/core/game_object.h"

namespace md {

void ResultPanel::Awake() {
  if (skipBtn) skipBtn->AddListener([this] { OnSkip(); });
}

void ResultPanel::Init(int value, bool isVictoryValue) {
  isVictory = isVictoryValue;
  gameObject().SetActive(true);
  coin = isVictory ? value : value / 2;
  if (youEarnCoin) youEarnCoin->text = "你获得： " + std::to_string(coin);
  if (victoryBanner) victoryBanner->SetActive(isVictory);
  if (defeatBanner) defeatBanner->SetActive(!isVictory);
  // The screen brings its own banner; the fight's would show twice behind it.
  if (GameManager* game = GameManager::instance;
      game && game->gamePlayUIManager && game->gamePlayUIManager->gamePlay_MiddleUI) {
    GamePlay_MiddleUI& middle = *game->gamePlayUIManager->gamePlay_MiddleUI;
    if (middle.youWinFx) middle.youWinFx->SetActive(false);
    if (middle.youLoseFx) middle.youLoseFx->SetActive(false);
  }
}

void ResultPanel::OnSkip() {
  if (skipBtn) skipBtn->interactable = false;
  AddCoin(coin);
  GameManager::instance->LoadScene(1);
}

void ResultPanel::AddCoin(int value) {
  PlayerInfoData& player = DatabaseControler::instance->Database.PlayerInfoData;
  const int from = player.GetValueDatabase(TypeDatabase::Coin);
  player.AddValueDatabase(TypeDatabase::Coin, value);
  GameManager* game = GameManager::instance;
  if (game && game->gamePlayUIManager && game->gamePlayUIManager->gamePlay_TopUi &&
      game->gamePlayUIManager->gamePlay_TopUi->coinStats)
    game->gamePlayUIManager->gamePlay_TopUi->coinStats->SetCoinNumber(from, from + value);
}

}  // namespace md
