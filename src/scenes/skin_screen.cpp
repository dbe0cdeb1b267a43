/*
 * Builds the skin collection: a framed panel with a scrolling grid and three popups over it, all
 * tied together by the SkinManager on the root. The catalogue is loaded first, because the count
 * label, the height of the grid and the places of the cards follow from its size. Cards are not
 * made here; the manager receives their places and a function that builds one at a given place.
 * Only the unlock popup gets its card at once. The root is hidden at the end.
 */
#include <memory>
#include <string>

#include "platform/anim/skeleton_graphic.h"
#include "platform/ui/scroll_rect.h"
#include "scenes/battle_scene.h"
#include "scenes/skin_card.h"
#include "scenes/ui_factory.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The grid's x formula subtracts 1 from the column to centre it, which holds for three columns
// only. Three cards of 280 with two gaps of 20 take 880 of the viewport's 900.
constexpr int kColumns = 3;
constexpr Vector2 kCard = kSkinCardSize;
constexpr float kGap = 20;
constexpr float kIndicatorWidth = 10;

}  // namespace

SkinManager* BuildSkinScreen(engine::Engine& engine, GameObject* parent) {
  GameObject* root = MakeRect(engine, parent, "skinManager", {0, 0}, {1080, 1920});
  engine::Image* dim = MakeImage(engine, root, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.65f});
  MakeImage(engine, root, "panel", {0, -20}, {960, 1500}, Color::White(), "art/battle/panel.svg");
  auto* manager = root->AddComponent<SkinManager>();
  // Read and parsed once a run; each load builds its own catalogue from it, and reports the same.
  const std::string skinsPath = engine.ContentPath("config/skins.json");
  // The loader holds the path by reference, which is valid only while this function runs.
  const auto parsed = engine.assets.Get<engine::json::Parsed>(skinsPath, [&skinsPath] {
    return std::make_shared<const engine::json::Parsed>(
        engine::json::ReadFile(skinsPath, engine::json::kContentLimits));
  });
  // Must be filled before anything below reads `skins.size()`.
  manager->skins = SkinManager::LoadCatalogue(*parsed, skinsPath, engine.log);
  MakeLabel(engine, root, "title", {-120, 650}, {500, 100}, TextId::SkinsTitle, 66, kGold);
  // The total is fixed for this build of the screen, while the unlocked number starts at 0 as a
  // placeholder argument.
  const long long total = static_cast<long long>(manager->skins.size());
  manager->countUnlock =
      MakeLabel(engine, root, "countUnlock", {200, 650}, {240, 80},
                {TextId::SkinsCount, {TextArg::Number("unlocked", 0), TextArg::Number("total", total)}}, 48);
  manager->closeButton =
      MakeButton(engine, root, "closeButton", {420, 690}, {110, 110}, "art/battle/close.svg");
  MakeClosable(&dim->gameObject(), manager->closeButton);

  // The scrolling grid of cards.
  const Vector2 viewportSize{900, 1260};
  GameObject* viewport = MakeRect(engine, root, "itemHolder", {0, -90}, viewportSize);
  viewport->AddComponent<engine::Image>()->color = {0, 0, 0, 0.01f};  // catches drags between cards
  viewport->AddComponent<engine::RectMask>();
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  manager->itemHolder = viewport;
  const int count = static_cast<int>(manager->skins.size());
  // Rounds up so that a part-filled last row counts: 10 skins give (10 + 2) / 3 = 4 rows, and none
  // give 0.
  const int rows = (count + kColumns - 1) / kColumns;
  // One gap above the first row and one below each row: 4 rows take 4 * 412 + 20 = 1668 and scroll
  // in the 1260 viewport, while 3 rows take 1256 and fit.
  const float height = static_cast<float>(rows) * (kCard.y + kGap) + kGap;
  GameObject* content =
      MakeRect(engine, viewport, "content", {0, viewportSize.y / 2}, {viewportSize.x, height});
  auto* contentRect = content->GetComponent<engine::RectTransform>();
  // With the pivot at the top centre, and the content placed on the viewport's upper edge, the
  // grid hangs down from there. The card places count on this: their y is 0 at the top and
  // negative below.
  if (contentRect) contentRect->pivot = {0.5f, 1};
  scroll->content = contentRect;
  // Shows while the grid moves, on the right, between the cards and the panel's edge.
  engine::Image* indicator =
      MakeImage(engine, viewport, "scrollIndicator", {(viewportSize.x - kIndicatorWidth) / 2, 0},
                {kIndicatorWidth, 100}, Color::White());
  // Half the width, for round ends. The bar covers x 440 to 450, and the outer cards end at 440,
  // so it never lies over them.
  indicator->cornerRadius = kIndicatorWidth / 2;
  indicator->raycastTarget = false;
  indicator->gameObject().SetActive(false);
  scroll->indicator = indicator;
  // The cards are built when the screen first shows.
  manager->cardHolder = content;
  // Keeps the engine by reference, so the engine must outlive the manager that holds this
  // function.
  manager->buildCard = [&engine](GameObject& holder, const std::string& name, Vector2 at) {
    return BuildCard(engine, &holder, name, at);
  };
  // One place per skin, at the same index. Index 0 lands at (-300, -216); index 4 is row 1, column
  // 1, so x is 0 and y is -20 - 196 - 412 = -628.
  for (int i = 0; i < count; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    manager->cardPlaces.push_back({(static_cast<float>(column) - 1) * (kCard.x + kGap),
                                   -kGap - kCard.y / 2 - static_cast<float>(row) * (kCard.y + kGap)});
  }

  // Popups.
  GameObject* unlock = BuildPopup(engine, root, "unlockSkinPopup", {800, 900});
  auto* unlockPopup = unlock->AddComponent<UnlockSkinPopup>();
  unlockPopup->skinItem = BuildCard(engine, unlock, "skinItem", {0, 120});
  unlockPopup->skinItem->isNotReacheble = true;
  // Shows the offered fighter in its full colours instead of the dark look of one not yet beaten.
  unlockPopup->skinItem->skeletonGraphic->color = engine::Color::White();
  MakeLabel(engine, unlock, "message", {0, -160}, {700, 80}, TextId::SkinsUnlockMessage, 44);
  unlockPopup->unlockButton =
      MakeButton(engine, unlock, "unlockButton", {0, -300}, {420, 150}, "art/battle/button_green.svg");
  // Set 20 right of the centre to leave room for the badge on the left.
  MakeLabel(engine, &unlockPopup->unlockButton->gameObject(), "label", {20, 6}, {320, 120},
            TextId::SkinsUnlockButton, 60);
  MakeImage(engine, &unlockPopup->unlockButton->gameObject(), "adBadge", {-150, 6}, {80, 80}, Color::White(),
            "art/battle/ad_badge.svg")
      ->raycastTarget = false;
  unlockPopup->closeButton =
      MakeButton(engine, unlock, "closeButton", {350, 400}, {110, 110}, "art/battle/close.svg");
  // The layer is looked up by the name BuildPopup gives it. If it were not found, the close button
  // would still answer to the back key.
  MakeClosable(unlock->FindChild("dim"), unlockPopup->closeButton);
  manager->unlockSkinPopup = unlockPopup;

  GameObject* equip = BuildPopup(engine, root, "equipSkinPopup", {800, 600});
  auto* equipPopup = equip->AddComponent<EquipSkin>();
  MakeLabel(engine, equip, "message", {0, 90}, {700, 100}, TextId::SkinsEquipMessage, 56);
  equipPopup->equipButton =
      MakeButton(engine, equip, "equipButton", {0, -120}, {420, 150}, "art/battle/button_blue.svg");
  MakeLabel(engine, &equipPopup->equipButton->gameObject(), "label", {0, 6}, {380, 120}, TextId::EquipButton,
            60);
  equipPopup->closeButton =
      MakeButton(engine, equip, "closeButton", {350, 250}, {110, 110}, "art/battle/close.svg");
  MakeClosable(equip->FindChild("dim"), equipPopup->closeButton);
  manager->equipSkinPopup = equipPopup;

  GameObject* warning = BuildPopup(engine, root, "wanningUnlock", {800, 600});
  auto* warn = warning->AddComponent<WanningUnlock>();
  MakeLabel(engine, warning, "message", {0, 90}, {700, 160}, TextId::SkinsLockedMessage, 48);
  warn->button = MakeButton(engine, warning, "button", {0, -140}, {420, 150}, "art/battle/button_blue.svg");
  // This popup has a single button and no separate close, so the back key presses that one; its
  // dim is not wired to anything here.
  PressOnBack(warn->button);
  MakeLabel(engine, &warn->button->gameObject(), "label", {0, 6}, {380, 120}, TextId::SkinsLockedOk, 60);
  manager->wanningUnlock = warn;

  root->SetActive(false);
  return manager;
}

}  // namespace md::scenes
