#include "scenes/reward_screens.h"

#include "battle/result_panel.h"
#include "scenes/ui_factory.h"
#include "skins/unlock_skin_panel.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kGold{1.0f, 0.86f, 0.4f, 1};

}  // namespace

ResultPanel* BuildResultPanel(engine::Engine& engine, GameObject* root) {
  GameObject* result = MakeRect(engine, root, "resultPanel", {0, 0}, {1080, 1920});
  MakeImage(engine, result, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.7f});
  auto* resultPanel = result->AddComponent<ResultPanel>();
  resultPanel->victoryBanner = &MakeImage(engine, result, "victoryBanner", {0, 420}, {900, 300},
                                          Color::White(), "art/battle/win_banner.svg")
                                    ->gameObject();
  MakeLabel(engine, resultPanel->victoryBanner, "label", {0, 20}, {700, 140}, "胜利", 110, kGold);
  resultPanel->defeatBanner = &MakeImage(engine, result, "defeatBanner", {0, 420}, {900, 300}, Color::White(),
                                         "art/battle/lose_banner.svg")
                                   ->gameObject();
  MakeLabel(engine, resultPanel->defeatBanner, "label", {0, 20}, {700, 140}, "失败", 110);
  resultPanel->youEarnCoin = MakeLabel(engine, result, "youEarnCoin", {0, 120}, {900, 100}, "", 64, kGold);
  resultPanel->skipBtn =
      MakeButton(engine, result, "skipBtn", {0, -200}, {420, 150}, "art/battle/button_green.svg");
  MakeLabel(engine, &resultPanel->skipBtn->gameObject(), "label", {0, 6}, {380, 120}, "继续", 64);
  result->SetActive(false);
  return resultPanel;
}

UnlockSkinPanel* BuildUnlockSkinPanel(engine::Engine& engine, GameObject* root) {
  auto* panel =
      MakeRect(engine, root, "unlockSkinPanel", {0, 0}, {1080, 1920})->AddComponent<UnlockSkinPanel>();
  panel->gameObject().SetActive(false);
  return panel;
}

}  // namespace md::scenes
