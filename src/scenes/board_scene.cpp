/*
 * Adds the merge board to a HUD that is already built: a grid of slots, two purchase buttons, a
 * bin and the removal dialog. The constants fix the layout, and static_asserts stop the build when
 * the pieces would collide. BuildBoard creates the objects and hands their pointers to the
 * GameManager, the board controller, the middle layer and the panel container. Items are not
 * placed here; BoardItemTemplate supplies the recipe that the prefabs manager keeps for making
 * them.
 */
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/slot_keys.h"
#include "board/spawn_item_button.h"
#include "combat/prefabs_manager.h"
#include "platform/physics/collider2d.h"
#include "scenes/battle_layout.h"
#include "scenes/battle_scene.h"
#include "scenes/default_save.h"
#include "scenes/ui_factory.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr int kColumns = 4;
// Twelve slots at most: a fourth row would run down into the purchase buttons.
static_assert(kMaxBoardSlots <= 3 * kColumns, "the board shows three rows");
// Measured inside the board, before its scale: the 204 from slot to slot becomes 173.4 on the
// canvas at 0.85.
constexpr float kCell = 180, kGap = 24;
// The board sits between the fight button and the purchase row, which stays above the banner.
constexpr float kBoardY = -392;
constexpr float kBoardScale = 0.85f;
constexpr float kPurchaseRowY = battle::kBannerTop + 82;
constexpr engine::Vector2 kPurchaseSize{360, 130};
constexpr float kPurchaseX = 320;
// The bin sits between the purchase buttons and grows by half under a hovering item: even grown it
// must stay clear of the bottom slots, the buttons and the banner, or a drop lands on the wrong one.
constexpr float kBinSize = 100, kBinGrown = 1.5f * kBinSize;
// The middle row is centred on the board, so the lowest edge is one step of 204 plus half a cell
// of 90 below it: 294 * 0.85 = 249.9, which puts the edge at -641.9.
constexpr float kBoardBottom = kBoardY - ((kCell + kGap) + kCell / 2) * kBoardScale;
// With the row at -810 + 82 = -728, the grown bin reaches from -803 to -653: about 11 below the
// slots and 7 above the banner. Moving the row even a little can break one of these checks.
static_assert(kPurchaseRowY + kBinGrown / 2 < kBoardBottom, "the grown bin reaches the bottom slots");
static_assert(kPurchaseRowY - kBinGrown / 2 > battle::kBannerTop, "the grown bin reaches the banner");
// The purchase buttons' inner edges are at 320 - 180 = 140 from the centre, and the grown bin
// reaches 75.
static_assert(kBinGrown / 2 < kPurchaseX - kPurchaseSize.x / 2, "the grown bin reaches a purchase button");
static_assert(kPurchaseRowY + kPurchaseSize.y / 2 < kBoardBottom, "the purchase row reaches the slots");

// A board item: its icon is the button; a radial overlay shows the refill, another the block.
GameObject* BuildItem(engine::Engine& engine, GameObject* parent) {
  // No art is given here, so the face is plain until a sprite is set on it.
  engine::Image* face = MakeImage(engine, parent, "itemSkill", {0, 0}, {168, 168}, Color::White());
  GameObject* object = &face->gameObject();
  object->AddComponent<engine::Button>();
  object->AddComponent<engine::DrawOrderOverride>();
  auto* item = object->AddComponent<ItemSkill>();
  item->fill =
      MakeImage(engine, object, "fill", {0, 0}, {160, 160}, {0, 0, 0, 0.6f}, "art/ui/refill_mask.svg");
  item->fill->fillMethod = engine::FillMethod::Radial360;
  // Zero means no part of the mask is drawn, so a new item shows no refill.
  item->fill->fillAmount = 0;
  // The overlays cover nearly the whole face and would otherwise take the presses meant for the
  // button beneath.
  item->fill->raycastTarget = false;
  engine::Image* block =
      MakeImage(engine, object, "blockObject", {0, 0}, {168, 168}, {0.05f, 0.05f, 0.1f, 0.55f});
  block->cornerRadius = 26;
  block->raycastTarget = false;
  item->blockObject = &block->gameObject();
  item->blockObject->SetActive(false);
  item->noteIcon = MakeImage(engine, object, "noteIcon", {-62, 62}, {34, 34}, Color::White());
  item->noteIcon->cornerRadius = 17;
  item->noteIcon->raycastTarget = false;
  // Created last, so the level stays readable above the refill and block overlays.
  item->levelSkillText = MakeLabel(engine, object, "levelSkillText", {50, -58}, {80, 56}, "1", 46);
  return object;
}

// Builds either purchase button; the type picks the colour, title and icon and is stored for
// SpawnItemButton.
SpawnItemButton* BuildPurchaseButton(engine::Engine& engine, GameObject* parent, const char* name, Vector2 at,
                                     SkillType type) {
  engine::Button* button =
      MakeButton(engine, parent, name, at, kPurchaseSize,
                 type == SkillType::Melee ? "art/ui/button_orange.svg" : "art/battle/button_blue.svg");
  GameObject* object = &button->gameObject();
  auto* spawn = object->AddComponent<SpawnItemButton>();
  spawn->type = type;
  MakeLabel(engine, object, "title", {-40, 26}, {220, 60},
            type == SkillType::Melee ? TextId::BoardMelee : TextId::BoardRanged, 44);
  spawn->coinText =
      MakeLabel(engine, object, "coinText", {10, -24}, {160, 60}, "50", 42, {1, 0.92f, 0.5f, 1});
  engine::Image* coin =
      MakeImage(engine, object, "moneyObject", {-80, -24}, {50, 50}, Color::White(), "art/battle/coin.svg");
  coin->raycastTarget = false;
  spawn->moneyObject = &coin->gameObject();
  engine::Image* ad =
      MakeImage(engine, object, "adsObject", {-80, -24}, {54, 54}, Color::White(), "art/battle/ad_badge.svg");
  ad->raycastTarget = false;
  spawn->adsObject = &ad->gameObject();
  // The coin and the ad badge occupy the same spot, so only one should be active; the button
  // starts with the coin.
  spawn->adsObject->SetActive(false);
  MakeImage(engine, object, "typeIcon", {118, 10}, {90, 90}, Color::White(),
            type == SkillType::Melee ? "art/skills/melee_0.svg" : "art/skills/ranged_0.svg")
      ->raycastTarget = false;
  return spawn;
}

}  // namespace

// Holds a name and a build function, so each call makes a fresh item with its own children under
// the given parent.
engine::ObjectTemplate BoardItemTemplate() {
  return {"slotItem", [](engine::Engine& engine, GameObject* parent) { return BuildItem(engine, parent); }};
}

void BuildBoard(engine::Engine& engine, GameManager& game) {
  // Needs the HUD stored in the game and its layers filled; the prefabs manager used next must
  // exist too.
  GamePlay_MiddleUI& middle = *game.gamePlayUIManager->gamePlay_MiddleUI;
  game.prefabsManager->slotItem = BoardItemTemplate();

  GameObject* root = MakeRect(engine, &middle.gameObject(), "skillSlotManager", {0, kBoardY}, {1000, 640});
  root->transform.SetLocalScale({kBoardScale, kBoardScale, 1});
  // Slots first, so the controller's Awake numbers them.
  std::vector<Slot*> slots;
  const int slotCount = BoardSlotCount(engine);
  for (int i = 0; i < slotCount; ++i) {
    // Fills row by row from the top left. Slot 0 lands at (-306, 204), slot 6 is row 1, column 2
    // at (102, 0), and slot 11 ends the grid at (306, -204).
    const int row = i / kColumns, column = i % kColumns;
    const Vector2 at{(static_cast<float>(column) - 1.5f) * (kCell + kGap),
                     (1 - static_cast<float>(row)) * (kCell + kGap)};
    engine::Image* cell = MakeImage(engine, root, "slot" + std::to_string(i), at, {kCell, kCell},
                                    Color::White(), "art/ui/slot.svg");
    GameObject* object = &cell->gameObject();
    // The tag tells a slot from the bin, which gets the same kind of collider under its own tag.
    object->tag = Name(GameTagType::Slot);
    object->AddComponent<engine::Collider2D>()->size = {kCell, kCell};
    object->AddComponent<engine::DrawOrderOverride>();
    auto* slot = object->AddComponent<Slot>();
    engine::Image* glow = MakeImage(engine, object, "sellect", {0, 0}, {kCell + 16, kCell + 16},
                                    Color::White(), "art/ui/slot_highlight.svg");
    glow->raycastTarget = false;
    slot->sellect = &glow->gameObject();
    slot->sellect->SetActive(false);
    engine::Image* reward = MakeImage(engine, object, "fxReward", {0, 0}, {kCell + 60, kCell + 60},
                                      {1, 1, 1, 0.8f}, "art/battle/unlock_burst.svg");
    // The burst reaches 30 past the cell, more than the gap of 24, so it overlaps the neighbours
    // and must not catch their presses.
    reward->raycastTarget = false;
    slot->fxReward = &reward->gameObject();
    slot->fxReward->SetActive(false);
    slots.push_back(slot);
  }
  auto* board = root->AddComponent<SkillSlotManager>();
  board->slots = slots;
  game.skillSlotManager = board;
  // Gets the slots in the same order as the controller, so both mean the same slot by an index.
  root->AddComponent<SlotKeys>()->slots = slots;

  // A child of the middle layer, not of the scaled board, so its numbers are canvas units, as the
  // layout checks assume.
  GameObject* buttons =
      MakeRect(engine, &middle.gameObject(), "purchaseButtons", {0, kPurchaseRowY}, {1080, 140});
  board->spawnMeleeBtn =
      BuildPurchaseButton(engine, buttons, "spawnMeleeBtn", {-kPurchaseX, 0}, SkillType::Melee);
  board->spawnRangedBtn =
      BuildPurchaseButton(engine, buttons, "spawnRangedBtn", {kPurchaseX, 0}, SkillType::Ranged);
  // The middle layer and the board controller point to the same two buttons.
  middle.spawnMeleeBtn = board->spawnMeleeBtn;
  middle.spawnRangedBtn = board->spawnRangedBtn;

  engine::Image* bin = MakeImage(engine, &middle.gameObject(), "bin", {0, kPurchaseRowY},
                                 {kBinSize, kBinSize}, Color::White(), "art/ui/bin.svg");
  bin->gameObject().tag = Name(GameTagType::Bin);
  bin->gameObject().AddComponent<engine::Collider2D>()->size = {kBinSize, kBinSize};
  middle.bin = bin->gameObject().AddComponent<BinManager>();

  // The removal dialog.
  GamePlay_PanelContainer& panels = *game.gamePlayUIManager->gamePlay_PanelContainer;
  // Placed among the panels, so it covers the board and the rest of the middle layer.
  GameObject* dialog = MakeRect(engine, &panels.gameObject(), "warningPopup", {0, 0}, {1080, 1920});
  MakeImage(engine, dialog, "dim", {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
  MakeImage(engine, dialog, "panel", {0, 0}, {800, 600}, Color::White(), "art/battle/popup_small.svg");
  auto* popup = dialog->AddComponent<WarningPopup>();
  popup->mess = MakeLabel(engine, dialog, "mess", {0, 90}, {700, 120}, "", 54);
  popup->confirm =
      MakeButton(engine, dialog, "confirm", {-180, -130}, {320, 130}, "art/battle/button_green.svg");
  MakeLabel(engine, &popup->confirm->gameObject(), "label", {0, 6}, {280, 110}, TextId::BoardRemoveYes, 54);
  popup->cance = MakeButton(engine, dialog, "cance", {180, -130}, {320, 130}, "art/battle/button_blue.svg");
  // The back action is tied to refusing, so leaving the dialog that way does not confirm the
  // removal.
  PressOnBack(popup->cance);
  MakeLabel(engine, &popup->cance->gameObject(), "label", {0, 6}, {280, 110}, TextId::BoardRemoveNo, 54);
  // Hidden once complete; the panel container keeps the pointer through which it can be opened.
  dialog->SetActive(false);
  panels.warningPopup = popup;
}

}  // namespace md::scenes
