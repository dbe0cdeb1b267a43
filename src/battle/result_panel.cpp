#include "battle/result_panel.h"

#include "battle/game_manager.h"
#include "platform/core/game_object.h"

namespace md {

void ResultPanel::Awake() {
  if (skipBtn) skipBtn->AddListener([this] { OnSkip(); });
}

void ResultPanel::Init(int value, bool isVictory) {
  gameObject().SetActive(true);
  const int coin = isVictory ? value : value / 2;
  if (youEarnCoin) youEarnCoin->text = "你获得： " + std::to_string(coin);
  if (victoryBanner) victoryBanner->SetActive(isVictory);
  if (defeatBanner) defeatBanner->SetActive(!isVictory);
}

void ResultPanel::OnSkip() {
  if (skipBtn) skipBtn->interactable = false;
  GameManager::instance->LoadScene(1);
}

}  // namespace md
