/*
 * Follows the battle's pointers from the controller downwards, collects the null ones by path, and
 * turns a non-empty list into one exception. A parent is tested before its fields are read, so a
 * missing parent is reported without the links below it.
 */
#include "battle/battle_wiring.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"

namespace md {

namespace {

using Links = std::initializer_list<std::pair<const char*, const void*>>;

}  // namespace

// A link as its field's name and value.
#define MD_LINK(owner, field) std::pair<const char*, const void*>(#field, (owner).field)

std::vector<std::string> MissingBattleLinks(const GameManager& game) {
  std::vector<std::string> missing;
  // Adds the missing ones of `links`, named from `owner`; true when all are there.
  auto need = [&missing](const std::string& owner, Links links) {
    // Covers the links of this call only, while `missing` gathers those of every call. The callers
    // use the result to decide whether an owner may be followed.
    bool all = true;
    for (const auto& [name, link] : links)
      if (!link) {
        // The owner text ends in its own arrow, so "gamePlayUIManager->" and "animatorUI" join
        // into a full path.
        missing.push_back(owner + name);
        all = false;
      }
    return all;
  };

  // The result is not needed, since nothing behind these six links is looked at.
  need("", {MD_LINK(game, mainPlayer), MD_LINK(game, mainOpponent), MD_LINK(game, cameraControler),
            MD_LINK(game, prefabsManager), MD_LINK(game, backgoundControler), MD_LINK(game, skillManager)});
  if (need("", {MD_LINK(game, skillSlotManager)}))
    need("skillSlotManager->",
         {MD_LINK(*game.skillSlotManager, spawnMeleeBtn), MD_LINK(*game.skillSlotManager, spawnRangedBtn)});
  // All the remaining checks go through this pointer, so the list ends here with what was found so
  // far.
  if (!need("", {MD_LINK(game, gamePlayUIManager)})) return missing;

  const GamePlay_UIManager& ui = *game.gamePlayUIManager;
  const std::string hud = "gamePlayUIManager->";
  need(hud, {MD_LINK(ui, settingPanel), MD_LINK(ui, animatorUI)});
  if (need(hud, {MD_LINK(ui, gamePlay_TopUi)})) {
    const GamePlay_TopUi& top = *ui.gamePlay_TopUi;
    // coinStats is followed only when all three links of this group are there.
    if (need(hud + "gamePlay_TopUi->",
             {MD_LINK(top, coinStats), MD_LINK(top, levelText), MD_LINK(top, levelText_2)}))
      need(hud + "gamePlay_TopUi->coinStats->", {MD_LINK(*top.coinStats, numberText)});
  }
  if (need(hud, {MD_LINK(ui, gamePlay_MiddleUI)})) {
    const GamePlay_MiddleUI& m = *ui.gamePlay_MiddleUI;
    need(hud + "gamePlay_MiddleUI->",
         {MD_LINK(m, PlayerHeathBar), MD_LINK(m, OpponentHeathBar), MD_LINK(m, youWinFx),
          MD_LINK(m, youLoseFx), MD_LINK(m, hitFx), MD_LINK(m, bin), MD_LINK(m, buttonFight),
          MD_LINK(m, skinButton), MD_LINK(m, spawnMeleeBtn), MD_LINK(m, spawnRangedBtn)});
  }
  if (need(hud, {MD_LINK(ui, gamePlay_PanelContainer)})) {
    const GamePlay_PanelContainer& p = *ui.gamePlay_PanelContainer;
    need(hud + "gamePlay_PanelContainer->",
         {MD_LINK(p, skinManager), MD_LINK(p, resultPanel), MD_LINK(p, unlockSkinPanel),
          MD_LINK(p, warningPopup), MD_LINK(p, tutorialManager), MD_LINK(p, nofityPanel)});
  }
  return missing;
}

#undef MD_LINK

// With mainPlayer and bin missing, the message reads "battle scene built without mainPlayer
// gamePlayUIManager->gamePlay_MiddleUI->bin".
void CheckBattleWiring(const GameManager& game) {
  const std::vector<std::string> missing = MissingBattleLinks(game);
  if (missing.empty()) return;
  std::string message = "battle scene built without";
  for (const std::string& link : missing) message += " " + link;
  throw std::logic_error(message);
}

}  // namespace md
