#include "battle/battle_wiring.h"

#include <stdexcept>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"

namespace md {

std::vector<std::string> MissingBattleLinks(const GameManager& game) {
  std::vector<std::string> missing;
  auto need = [&missing](const void* link, std::string path) {
    if (!link) missing.push_back(std::move(path));
    return link != nullptr;
  };
// Each link once, named as written: owner->field.
#define MD_NEED(owner, path, field) need((owner).field, std::string(path) + #field)

  MD_NEED(game, "", mainPlayer);
  MD_NEED(game, "", mainOpponent);
  MD_NEED(game, "", cameraControler);
  MD_NEED(game, "", prefabsManager);
  MD_NEED(game, "", backgoundControler);
  MD_NEED(game, "", skillManager);
  if (MD_NEED(game, "", skillSlotManager)) {
    const SkillSlotManager& board = *game.skillSlotManager;
    MD_NEED(board, "skillSlotManager->", spawnMeleeBtn);
    MD_NEED(board, "skillSlotManager->", spawnRangedBtn);
  }
  if (!MD_NEED(game, "", gamePlayUIManager)) return missing;

  const GamePlay_UIManager& ui = *game.gamePlayUIManager;
  MD_NEED(ui, "gamePlayUIManager->", settingPanel);
  MD_NEED(ui, "gamePlayUIManager->", animatorUI);
  if (MD_NEED(ui, "gamePlayUIManager->", gamePlay_TopUi)) {
    const GamePlay_TopUi& top = *ui.gamePlay_TopUi;
    if (MD_NEED(top, "gamePlayUIManager->gamePlay_TopUi->", coinStats))
      MD_NEED(*top.coinStats, "gamePlayUIManager->gamePlay_TopUi->coinStats->", numberText);
    MD_NEED(top, "gamePlayUIManager->gamePlay_TopUi->", levelText);
    MD_NEED(top, "gamePlayUIManager->gamePlay_TopUi->", levelText_2);
  }
  if (MD_NEED(ui, "gamePlayUIManager->", gamePlay_MiddleUI)) {
    const GamePlay_MiddleUI& middle = *ui.gamePlay_MiddleUI;
    constexpr const char* kMiddle = "gamePlayUIManager->gamePlay_MiddleUI->";
    MD_NEED(middle, kMiddle, PlayerHeathBar);
    MD_NEED(middle, kMiddle, OpponentHeathBar);
    MD_NEED(middle, kMiddle, youWinFx);
    MD_NEED(middle, kMiddle, youLoseFx);
    MD_NEED(middle, kMiddle, hitFx);
    MD_NEED(middle, kMiddle, bin);
    MD_NEED(middle, kMiddle, buttonFight);
    MD_NEED(middle, kMiddle, skinButton);
    MD_NEED(middle, kMiddle, spawnMeleeBtn);
    MD_NEED(middle, kMiddle, spawnRangedBtn);
  }
  if (MD_NEED(ui, "gamePlayUIManager->", gamePlay_PanelContainer)) {
    const GamePlay_PanelContainer& panels = *ui.gamePlay_PanelContainer;
    constexpr const char* kPanels = "gamePlayUIManager->gamePlay_PanelContainer->";
    MD_NEED(panels, kPanels, skinManager);
    MD_NEED(panels, kPanels, resultPanel);
    MD_NEED(panels, kPanels, unlockSkinPanel);
    MD_NEED(panels, kPanels, warningPopup);
    MD_NEED(panels, kPanels, tutorialManager);
    MD_NEED(panels, kPanels, nofityPanel);
  }
#undef MD_NEED
  return missing;
}

void CheckBattleWiring(const GameManager& game) {
  const std::vector<std::string> missing = MissingBattleLinks(game);
  if (missing.empty()) return;
  std::string message = "battle scene built without";
  for (const std::string& link : missing) message += " " + link;
  throw std::logic_error(message);
}

}  // namespace md
