// Autoplay's housekeeping between fights: the bin and the skin collection.
#include <algorithm>
#include <cmath>

#include "app/automation/autoplay.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "combat/skill_info.h"
#include "hub/database_controler.h"
#include "platform/core/engine.h"
#include "platform/ui/pointer_aim.h"
#include "platform/ui/rect_transform.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"

namespace md {
namespace {

constexpr int kBinsPerRound = 12;  // coins permitting: a rich player keeps the board growing
constexpr int kSkinAdsPerRound = 2;
constexpr int kMostScrolls = 12;
constexpr int kScrollMoves = 30;
constexpr float kCanvasHeight = 1920;
constexpr float kStillPixels = 2;  // the collection has stopped coasting
// Health under this share of the opponent's cannot outlast it: one pick of a strong item ends the fight.
constexpr int kOutclassedShare = 4;

bool Visible(const engine::GameObject* object) {
  return object && !object->IsDestroyed() && object->ActiveInHierarchy();
}

const ItemSkill* Item(const Slot* slot) {
  if (!slot || slot->GetState() != SlotState::Full || !slot->itemSkill || !slot->itemSkill->skillInfo)
    return nullptr;
  return Visible(&slot->itemSkill->gameObject()) ? slot->itemSkill : nullptr;
}

int Coins() {
  return DatabaseControler::Hub().Database.PlayerInfoData.GetValueDatabase(TypeDatabase::Coin);
}

int CheapestPrice() {
  const PlayerInfoData& player = DatabaseControler::Hub().Database.PlayerInfoData;
  return std::min(player.GetValueDatabase(TypeDatabase::MeleeCoin),
                  player.GetValueDatabase(TypeDatabase::RangedCoin));
}

}  // namespace

// Marks which levels each kind has on the board, then scores each kind's unbroken run upward from
// level 1. Melee levels 0, 1, 2 and 4 give top 2 and score 2 * 2 + 1 = 5; the gap at 3 leaves the
// level-4 item outside the run. A lone level-0 item still scores 1, and an empty board leaves
// `any` false.
Autoplay::Chain Autoplay::PlanChain(const SkillSlotManager& board) {
  bool present[2][SkillInfo::kLevels] = {};
  for (const Slot* slot : board.slots)
    if (const ItemSkill* item = Item(slot))
      present[item->skillInfo->Type == SkillType::Melee ? 1 : 0]
             [std::clamp(item->skillInfo->SkillId, 0, SkillInfo::kTopLevel)] = true;
  Chain best;
  int bestScore = 0;
  for (int kind = 0; kind < 2; ++kind) {
    int top = 0;
    while (top + 1 < SkillInfo::kTopLevel && present[kind][top + 1]) ++top;
    // Levels climbed by the purchases, and a half for the purchase saved by a level-0 item.
    const int score = 2 * top + (present[kind][0] ? 1 : 0);
    // Strictly greater, so on equal scores the ranged run, looked at first, stays chosen.
    if (score > bestScore) {
      bestScore = score;
      best = {true, kind == 1, top};
    }
  }
  return best;
}

bool Autoplay::Outclassed(const GameManager& game) const {
  const SkinManager* skins = game.Panels().skinManager;
  if (!skins || skins->skins.empty()) return false;
  const Database& saved = DatabaseControler::Hub().Database;
  // The opponent wears the skin of the level index, the last one from there on.
  const int opponent = std::min(saved.PlayerInfoData.GetValueDatabase(TypeDatabase::Level),
                                static_cast<int>(skins->skins.size()) - 1);
  // The strongest skin it owns (it wears that before the fight); one it has yet to unlock with an
  // advertisement does not count.
  int health = skins->GetSkinInfo(saved.SkinSlotData.currentSkin).heath;
  for (const SkinInfo& skin : skins->skins)
    if (saved.SkinSlotData.GetStateSkin(skin.id) && saved.SkinSlotData.GetVictorySkin(skin.id))
      health = std::max(health, skin.heath);
  return health * kOutclassedShare < skins->GetSkinInfo(opponent).heath;
}

bool Autoplay::RaceMelee(const SkillSlotManager& board) {
  int top[2] = {-1, -1}, value[2] = {0, 0};
  for (const Slot* slot : board.slots)
    if (const ItemSkill* item = Item(slot)) {
      const int kind = item->skillInfo->Type == SkillType::Melee ? 1 : 0;
      top[kind] = std::max(top[kind], item->skillInfo->SkillId);
      value[kind] += 1 << std::clamp(item->skillInfo->SkillId, 0, SkillInfo::kTopLevel);
    }
  return top[1] != top[0] ? top[1] > top[0] : value[1] > value[0];
}

bool Autoplay::TryBinFiller(GameManager& game) {
  SkillSlotManager& board = *game.skillSlotManager;
  if (binned_ >= kBinsPerRound) return false;
  const bool melee = RaceMelee(board);
  const PlayerInfoData& player = DatabaseControler::Hub().Database.PlayerInfoData;
  // Room only for an item of the growing kind that the coins can pay for.
  if (Coins() < player.GetValueDatabase(melee ? TypeDatabase::MeleeCoin : TypeDatabase::RangedCoin))
    return false;
  const ItemSkill* strongest = nullptr;
  size_t items = 0;
  for (const Slot* slot : board.slots)
    if (const ItemSkill* item = Item(slot)) {
      ++items;
      if ((item->skillInfo->Type == SkillType::Melee) != melee &&
          (!strongest || item->skillInfo->SkillId > strongest->skillInfo->SkillId))
        strongest = item;
    }
  BinManager* bin = game.Middle().bin;
  if (items < board.slots.size() || !strongest || !bin ||
      !StartDrag(strongest->slot->gameObject(), bin->gameObject(),
                 "bin slot" + std::to_string(strongest->slot->SlotId)))
    return false;
  ++binned_;
  binAsked_ = true;
  return true;
}

// True means the drag has started, not that the item is gone: the drop and the removal question
// come in later frames, where Decide answers the question.
bool Autoplay::TryBin(GameManager& game) {
  SkillSlotManager& board = *game.skillSlotManager;
  if (binned_ >= kBinsPerRound) return false;
  std::vector<const ItemSkill*> items;
  for (const Slot* slot : board.slots)
    if (const ItemSkill* item = Item(slot)) items.push_back(item);
  // Only a full board blocks, and an emptied slot is worth it only with coins to refill it.
  if (items.empty() || items.size() < board.slots.size() || Coins() < CheapestPrice()) return false;
  const Chain chain = PlanChain(board);
  const auto kept = [&chain](const ItemSkill* item) {
    return chain.any && (item->skillInfo->Type == SkillType::Melee) == chain.melee &&
           item->skillInfo->SkillId <= chain.top;
  };
  const ItemSkill* lowest = nullptr;
  // The first slot wins among equal levels. If the chain covers every item, `lowest` stays null
  // and nothing is binned.
  for (const ItemSkill* item : items)
    if (!kept(item) && (!lowest || item->skillInfo->SkillId < lowest->skillInfo->SkillId)) lowest = item;
  BinManager* bin = game.Middle().bin;
  if (!lowest || !bin ||
      !StartDrag(lowest->slot->gameObject(), bin->gameObject(),
                 "bin slot" + std::to_string(lowest->slot->SlotId)))
    return false;
  // A count above zero also makes TryBuy follow the chain's kind instead of balancing the board.
  ++binned_;
  binAsked_ = true;
  return true;
}

int Autoplay::SkinToWear(const SkinManager& skins) const {
  const SkinSlotData& saved = DatabaseControler::Hub().Database.SkinSlotData;
  const int worn = saved.currentSkin;
  int best = -1, bestHealth = skins.GetSkinInfo(worn).heath;
  for (const SkinInfo& skin : skins.skins) {
    if (skin.id == worn || !saved.GetVictorySkin(skin.id) || skin.heath <= bestHealth) continue;
    // A locked one costs an advertisement.
    if (!saved.GetStateSkin(skin.id) && (AdRefused() || skinAdsAsked_ >= kSkinAdsPerRound)) continue;
    best = skin.id;
    bestHealth = skin.heath;
  }
  return best;
}

// Takes at most one step per call, a tap, a drag or a wait, and works out the target afresh each
// time. Popups are answered before the list behind them is touched.
void Autoplay::PlayCollection(SkinManager& skins) {
  if (skins.wanningUnlock && Visible(&skins.wanningUnlock->gameObject())) {
    if (skins.wanningUnlock->button) Tap(skins.wanningUnlock->button->gameObject(), "not beaten yet");
    return;
  }
  const int target = SkinToWear(skins);
  if (EquipSkin* equip = skins.equipSkinPopup; equip && Visible(&equip->gameObject())) {
    const bool wanted = target >= 0 && equip->skinInfo.id == target;
    engine::Button* button = wanted ? equip->equipButton : equip->closeButton;
    if (button) Tap(button->gameObject(), wanted ? "wear the strongest skin" : "not this skin");
    return;
  }
  if (UnlockSkinPopup* unlock = skins.unlockSkinPopup; unlock && Visible(&unlock->gameObject())) {
    // The flag is set only after a successful tap, so a failed one is tried again while a
    // successful one is not repeated in the same dialog.
    if (!unlockAsked_ && target >= 0 && unlock->unlockButton) {
      if (Tap(unlock->unlockButton->gameObject(), "unlock the skin with an advertisement")) {
        unlockAsked_ = true;
        ++skinAdsAsked_;
        askedAt_ = engine_.clock.unscaledTime;
      }
      return;
    }
    if (WaitingForAdvertisement()) return;
    if (unlock->closeButton) Tap(unlock->closeButton->gameObject(), "close the unlock dialog");
    return;
  }
  // Reached only with no dialog showing, so the next unlock dialog may ask for its own
  // advertisement.
  unlockAsked_ = false;
  // The scroll limit guarantees a way out when the card never comes into view.
  if (target < 0 || scrolls_ >= kMostScrolls || static_cast<size_t>(target) >= skins.skinItem.size()) {
    if (skins.closeButton) Tap(skins.closeButton->gameObject(), "close the collection");
    return;
  }
  const engine::GameObject& card = skins.skinItem[static_cast<size_t>(target)]->gameObject();
  // False also covers a list still moving or a drag just begun; a later decision looks again.
  if (!ScrollTo(skins, card)) return;
  Tap(card, "pick the strongest skin");
}

bool Autoplay::ScrollTo(SkinManager& skins, const engine::GameObject& card) {
  if (!skins.itemHolder) return false;
  const std::optional<engine::Vector2> at = engine::ScreenCentreOf(engine_, card);
  const std::optional<engine::Vector2> view = engine::ScreenCentreOf(engine_, *skins.itemHolder);
  const auto* viewRect = skins.itemHolder->GetComponent<engine::RectTransform>();
  const auto* cardRect = card.GetComponent<engine::RectTransform>();
  if (!at || !view || !viewRect || !cardRect) return false;
  // After the reset to -1e9 the first look always lands here, so a tap needs two looks that agree
  // within kStillPixels.
  if (std::abs(at->y - lastCardY_) > kStillPixels) {
    // Still coasting from the last drag: look again in a moment.
    lastCardY_ = at->y;
    Rest();
    return false;
  }
  const float scale = backend_.ScreenSize().y / kCanvasHeight;
  // How far the card's centre may sit from the view's centre with the whole card inside: heights
  // of 1000 and 300 at scale 1 leave 350 either way.
  const float room = (viewRect->size.y - cardRect->size.y) / 2 * scale;
  const float off = view->y - at->y;  // up is positive
  if (std::abs(off) <= room) return true;
  // A slow drag in the gap between the first two columns (no card takes it for a tap); the
  // collection coasts about as far again after the release.
  const float gapX = -(cardRect->size.x + 20) / 2 * scale;
  const float reach = viewRect->size.y * 0.4f * scale;
  // For a view 1000 high at scale 1, an offset of 600 drags 300, while an offset of 1000 is held
  // to 400.
  const float move = std::clamp(off / 2, -reach, reach);
  // Starting half the move before the centre keeps both ends of the stroke within the view's
  // height.
  const engine::Vector2 from{view->x + gapX, view->y - move / 2};
  engine_.log.Info("autoplay: scroll the collection");
  drag_.Start(backend_, from, {from.x, from.y + move}, kScrollMoves);
  ++scrolls_;
  // Forgets the old position so that the next look cannot take a list still coasting for one at
  // rest.
  lastCardY_ = -1e9f;
  return false;
}

}  // namespace md
