/*
 * Turns pointer input into moves, merges and removals of board items, and creates items from the
 * save, from purchases and from rewards. Update passes presses and releases to RaycastDetect,
 * which picks the outcome from the slot's state and from whether a copy is being carried. During a
 * drag the source slot keeps its hidden item in the Grab state while a separate copy follows the
 * pointer; the outcome restores or empties the source, then discards the copy. A drop on the bin
 * returns the item first and leaves its removal to the dialog's confirm button.
 */
#include "board/skill_slot_manager.h"

#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/prefabs_manager.h"
#include "combat/skill_info.h"
#include "data/saturating.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/ui/text_counter.h"
#include "platform/ui/ui_system.h"
#include "services/nofity_panel.h"
#include "text/localized_text.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {

constexpr float kCoinCountSeconds = 0.5f;
constexpr int kCopyOrder = 1000;  // above the tutorial's slots in front (its default order)

}  // namespace

void SkillSlotManager::Awake() {
  InitOrderSlot();
}

// A slot's id is its index in the list, which GetSlotById relies on. Null entries are skipped but
// still use up their index.
void SkillSlotManager::InitOrderSlot() {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i]) slots[i]->SlotId = static_cast<int>(i);
}

void SkillSlotManager::Init() {
  if (spawnMeleeBtn) spawnMeleeBtn->Init();
  if (spawnRangedBtn) spawnRangedBtn->Init();
  SpawnSkillItem();
}

// CreateItem records each slot again in the list this loop is walking, so recording must not
// resize that list.
void SkillSlotManager::SpawnSkillItem() {
  for (const SlotData& record : DatabaseControler::Hub().Database.SkillSlotData.slotDatas)
    if (record.state)
      if (Slot* slot = GetSlotById(record.SlotId))
        slot->CreateItem(static_cast<SkillType>(record.skillType), record.levelSkill);
}

// Takes the first empty slot in list order. The source slot of a drag is in the Grab state, so no
// new item lands there while its own item is being carried.
Slot* SkillSlotManager::GetSlotEmpty() {
  for (Slot* slot : slots)
    if (slot && slot->GetState() == SlotState::Empty) return slot;
  engine().log.Info("All slot is full");
  return nullptr;
}

namespace {

// A new item grows into its slot, so the player sees where it landed.
void PopIn(Slot& slot) {
  // CreateItem can return without making an item, so the slot may still be empty here.
  ItemSkill* item = slot.itemSkill;
  if (!item) return;
  item->transform().SetLocalScale({0.2f, 0.2f, 1});
  item->engine().tweens.Scale(item->transform(), {1, 1, 1}, 0.3f).SetEase(engine::Ease::OutBack);
}

}  // namespace

void SkillSlotManager::CreateItemReward(SkillType skillType, int level) {
  Slot* slot = GetSlotEmpty();
  if (!slot) return;
  // The glow stays on until the item leaves the slot, when Slot::DropItem turns it off.
  if (slot->fxReward) slot->fxReward->SetActive(true);
  slot->CreateItem(skillType, level);
  PopIn(*slot);
}

// Buys an item. The slot is looked for before the price is checked, so a full board shows its
// message and costs nothing. With too few coins a rewarded advertisement is offered instead, and
// no coins are taken.
void SkillSlotManager::CreateItemOnSlot(SkillType skillType, int level) {
  PlayerInfoData& player = DatabaseControler::Hub().Database.PlayerInfoData;
  const TypeDatabase priceKind =
      skillType == SkillType::Melee ? TypeDatabase::MeleeCoin : TypeDatabase::RangedCoin;
  const int price = player.GetValueDatabase(priceKind);
  const int coins = player.GetValueDatabase(TypeDatabase::Coin);
  Slot* slot = GetSlotEmpty();
  if (!slot) {
    if (GameManager* game = GameManager::instance) game->Panels().nofityPanel->ShowDialog(TextId::BoardFull);
    return;
  }
  if (coins < price) {
    // OnReward receives no type, so the kind the player wanted is kept here until the reward
    // comes.
    skillTypeReward = skillType;
    if (AdsManager* ads = DatabaseControler::Hub().adsManager) ads->ShowRewardedAd(RewardId::BoardItem);
    return;
  }
  SaveBatch batch;  // the coins, the raised price and the item reach the file together
  // The price is paid by adding its negative. With 100 coins and a price of 30, the balance
  // becomes 70 and the next price 40, while the label counts from 100 to 70 using the values read
  // before the change.
  player.AddValueDatabase(TypeDatabase::Coin, SaturatingSub(0, price));
  player.AddValueDatabase(priceKind, 10);
  SpawnItemButton* button = skillType == SkillType::Melee ? spawnMeleeBtn : spawnRangedBtn;
  if (button) button->OveriderCoinText(player.GetValueDatabase(priceKind));
  if (GameManager* game = GameManager::instance) {
    engine::Text& label = *game->Top().coinStats->numberText;
    // A count left over from a quick earlier purchase would otherwise write to the same label.
    engine().tweens.Kill(&label);
    engine::TweenCounter(label, coins, SaturatingSub(coins, price), kCoinCountSeconds, true);
  }
  slot->CreateItem(skillType, level);
  PopIn(*slot);
}

// Grants the remembered kind at level 0, the lowest; item labels show the level plus one.
void SkillSlotManager::OnReward() {
  CreateItemReward(skillTypeReward, 0);
}

Slot* SkillSlotManager::GetSlotById(int id) const {
  return id >= 0 && static_cast<size_t>(id) < slots.size() ? slots[static_cast<size_t>(id)] : nullptr;
}

// Casts a ray of no length, which tests the single point under the pointer. The tag is written
// only on a hit, so callers must check the result before they use it.
engine::Component* SkillSlotManager::ShapeAt(engine::Vector2 screen, std::string* tag) const {
  const engine::Camera* camera = engine().mainCamera();
  if (!camera) return nullptr;
  const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(engine(), world.XY(), {0, 0});
  if (!hit) return nullptr;
  *tag = hit.collider->gameObject().tag;
  return hit.collider;
}

// Press, hold and release are handled in that order, so a click within one frame picks the item up
// and puts it straight back: the release finds its slot in the Grab state.
void SkillSlotManager::Update() {
  GameManager* game = GameManager::instance;
  if (!game || game->IsFighting() || game->IsEndGame()) return;
  const engine::Input& input = engine().input;
  SaveBatch batch;  // a move or a merge empties one slot and fills another: one write
  // The pointer is the board's only where nothing is laid over it (a dialog, a screen, an advertisement).
  // Nor is the second tap of a quick double tap on a dialog button that the first one closed.
  if (input.GetMouseButtonDown() && !engine().ui().PressSwallowed() && !CoveredAt(input.mousePosition()))
    RaycastDetect(true);
  if (input.GetMouseButton() && carrying()) MoveItemSkillCopyToMousePosition();
  if (input.GetMouseButtonUp()) {
    // A release over a dialog returns the item instead of dropping it on a slot hidden behind.
    if (carrying() && CoveredAt(input.mousePosition()))
      OnItemCarryFail();
    else
      RaycastDetect(false);
  }
}

// Walks from the topmost graphic up through its parents. Reaching the board itself or an object
// with a collider means that the graphic is part of the board; otherwise something else lies on
// top.
bool SkillSlotManager::CoveredAt(engine::Vector2 screen) const {
  const engine::Graphic* top = engine().ui().HitTest(screen);
  if (!top) return false;  // only the stage there
  // The board's own graphics and the shapes it casts against (slots with their items, the bin).
  for (const engine::GameObject* o = &top->gameObject(); o; o = o->parent())
    if (o == &gameObject() || o->GetComponent<engine::Collider2D>()) return false;
  return true;
}

// Keeps one slot lit at a time. The old one goes dark first, so highlighting the same slot again
// leaves it lit.
void SkillSlotManager::Highlight(Slot* slot) {
  if (sellectSlot && sellectSlot->sellect) sellectSlot->sellect->SetActive(false);
  sellectSlot = slot;
  if (slot && slot->sellect) slot->sellect->SetActive(true);
}

// Over a slot, a press on a full one starts a drag. With a copy in hand, an empty slot takes the
// item, a full one merges or refuses it, and a grabbed one is the item's own source. Anywhere
// else, or with merging locked, the item goes back.
void SkillSlotManager::RaycastDetect(bool press) {
  std::string tag;
  engine::Component* shape = ShapeAt(engine().input.mousePosition(), &tag);
  Slot* target = shape && tag == Name(GameTagType::Slot) ? shape->gameObject().GetComponent<Slot>() : nullptr;
  if (target && !blockMerge) {
    if (sellectSlot && sellectSlot->sellect) sellectSlot->sellect->SetActive(false);
    const SlotState state = target->GetState();
    if (state == SlotState::Full && !carrying() && press) {
      // Start a drag: a copy follows the pointer, the original waits hidden in its slot.
      GameManager* game = GameManager::instance;
      engine::GameObject* copy =
          engine().Instantiate(game->prefabsManager->slotItem, target->transform().Position(), &gameObject());
      if (!copy) return;
      copy->transform.SetLocalPosition(target->transform().LocalPosition());
      copy->transform.SetLocalScale({1, 1, 1});
      skillItemCurrent = copy->GetComponent<ItemSkill>();
      if (!skillItemCurrent) {
        engine().Destroy(copy);
        return;
      }
      // The copy is tied to the source slot, not to the one it hovers over; each outcome finds the
      // original through it.
      skillItemCurrent->Init(target->itemSkill->skillInfo, target);
      // The copy sits under the finger; what lies beneath it decides where it lands.
      copy->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
      // Drawn above the whole board (bin, purchase buttons) and the slots the tutorial brings forward.
      SetInFront(*copy, true);
      if (auto* order = copy->GetComponent<engine::DrawOrderOverride>()) order->sortingOrder = kCopyOrder;
      // Comes after the checks that can fail, so a failed copy leaves the original visible and its
      // slot full.
      target->OnGrab();
    } else if (state == SlotState::Empty && carrying()) {
      Slot* source = skillItemCurrent->slot;
      SkillInfo* info = skillItemCurrent->skillInfo;
      // The source is emptied before the target is filled, because filling the target saves the
      // board and must see both changes.
      source->OnMerged();
      target->CreateItem(info->Type, info->SkillId);
      DiscardCopy();
    } else if (state == SlotState::Full && carrying()) {
      const SkillInfo* mine = skillItemCurrent->skillInfo;
      const SkillInfo* theirs = target->itemSkill ? target->itemSkill->skillInfo : nullptr;
      if (theirs && CanMerge(*mine, *theirs))
        OnItemMerged(target);
      else
        OnItemCarryFail();
    } else if (state == SlotState::Grab && carrying()) {
      OnItemCarryFail();
    }
    return;
  }
  if (!carrying()) return;
  if (shape && tag == Name(GameTagType::Bin)) {
    // The dialog looks up the item through the slot id, which has to be read before
    // OnItemCarryFail discards the copy.
    if (GameManager* game = GameManager::instance)
      game->Panels().warningPopup->ShowDialog(TextId::BoardRemoveAsk, skillItemCurrent->slot->SlotId);
  }
  OnItemCarryFail();
}

void SkillSlotManager::MoveItemSkillCopyToMousePosition() {
  const engine::Camera* camera = engine().mainCamera();
  if (!camera || !skillItemCurrent) return;
  const engine::Vector3 world = camera->ScreenToWorldPoint(engine().input.mousePosition());
  skillItemCurrent->transform().SetPosition({world.x, world.y, 0});
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(engine(), world.XY(), {0, 0});
  if (!hit) return;
  const std::string& tag = hit.collider->gameObject().tag;
  if (tag == Name(GameTagType::Slot) && !blockMerge)
    if (Slot* slot = hit.collider->gameObject().GetComponent<Slot>()) Highlight(slot);
  // Runs for whichever shape is hit, so moving from the bin onto a slot shrinks the bin again.
  if (GameManager* game = GameManager::instance) game->Middle().bin->OnSellect(tag == Name(GameTagType::Bin));
}

// Two items of the same type with SkillId 2 give one with 3. The strict comparison keeps that next
// level from passing kTopLevel.
bool SkillSlotManager::CanMerge(const SkillInfo& a, const SkillInfo& b) {
  return a.Type == b.Type && a.SkillId == b.SkillId && a.SkillId < SkillInfo::kTopLevel;
}

// Ends a drag with the board unchanged: the source shows its original again and the copy is
// destroyed. Does nothing when no item is carried.
void SkillSlotManager::OnItemCarryFail() {
  if (!skillItemCurrent) return;
  if (Slot* source = GetSlotById(skillItemCurrent->slot->SlotId)) source->OnDrop();
  DiscardCopy();
  if (sellectSlot && sellectSlot->sellect) sellectSlot->sellect->SetActive(false);
}

// Needs a carried copy and a target that passed CanMerge. In the tutorial's merge step it also
// lowers both slots from the front and moves on to the second fight.
void SkillSlotManager::OnItemMerged(Slot* slotOnMerged) {
  PlaySfx(sound::kMerge, 1);
  Slot* source = GetSlotById(skillItemCurrent->slot->SlotId);
  TutorialData& tutorial = DatabaseControler::Hub().Database.TutorialData;
  if (tutorial.GetStep() == tutorial_step::kMerge) {
    SetInFront(slotOnMerged->gameObject(), false);
    if (source) SetInFront(source->gameObject(), false);
    tutorial.OverrideValue_Step(tutorial_step::kSecondFight);
    if (TutorialManager* t = BattleTutorial()) t->Active();
  }
  const SkillInfo* info = skillItemCurrent->skillInfo;
  // Type and level are copied out before any item is destroyed.
  const SkillType type = info->Type;
  const int level = info->SkillId + 1;
  // Both slots must be emptied before CreateItem: emptying the target afterwards would destroy the
  // merged item.
  slotOnMerged->OnMerged();
  if (source) source->OnMerged();
  slotOnMerged->CreateItem(type, level);
  // A short pop tells the player the merge happened.
  if (ItemSkill* merged = slotOnMerged->itemSkill) {
    merged->transform().SetLocalScale({1.35f, 1.35f, 1});
    engine().tweens.Scale(merged->transform(), {1, 1, 1}, 0.25f).SetEase(engine::Ease::OutBack);
  }
  DiscardCopy();
}

// Clearing the pointer is what makes carrying() false, so each way of ending a drag has to pass
// through here.
void SkillSlotManager::DiscardCopy() {
  if (skillItemCurrent) engine().Destroy(&skillItemCurrent->gameObject());
  skillItemCurrent = nullptr;
  // Whatever ended the drag, nothing hovers over the bin any more.
  if (GameManager* game = GameManager::instance) game->Middle().bin->OnSellect(false);
}

void SkillSlotManager::RemoveSkillItem(int Slotid) {
  if (Slot* slot = GetSlotById(Slotid)) slot->RemoveItem();
}

void BinManager::OnSellect(bool value) {
  const float s = value ? 1.5f : 1.0f;
  transform().SetLocalScale({s, s, s});
}

void WarningPopup::Awake() {
  if (confirm) confirm->AddListener([this] { DisableDialog(); });
  if (cance) cance->AddListener([this] { OnCance(); });
}

// Remembers the original item in the slot, not the dragged copy, which is destroyed right after
// this call.
void WarningPopup::ShowDialog(TextId text, int slotIdValue) {
  slotId = slotIdValue;
  askedAbout = nullptr;
  if (GameManager* game = GameManager::instance; game && game->skillSlotManager)
    if (Slot* slot = game->skillSlotManager->GetSlotById(slotId)) askedAbout = slot->itemSkill;
  if (mess) SetText(*mess, text);
  gameObject().SetActive(true);
}

// The confirm button's handler: it tries the removal, then closes the dialog whether or not an
// item was removed.
void WarningPopup::DisableDialog() {
  SaveBatch batch;
  PlaySfx(sound::kClick, 1);
  DoIt();
  gameObject().SetActive(false);
}

// An item moved or merged meanwhile was destroyed and created anew, so the comparison fails even
// if an equal item now sits there. One being dragged again is left alone too, as its slot is not
// full.
void WarningPopup::DoIt() {
  GameManager* game = GameManager::instance;
  if (!game || !game->skillSlotManager) return;
  Slot* slot = game->skillSlotManager->GetSlotById(slotId);
  // Only the item that was asked about, and only if it is still in that slot.
  if (!slot || !askedAbout || slot->itemSkill != askedAbout.Get() || slot->GetState() != SlotState::Full)
    return;
  game->skillSlotManager->RemoveSkillItem(slotId);
}

// Nothing has to be put back, since the item returned to its slot when the question opened.
void WarningPopup::OnCance() {
  PlaySfx(sound::kClick, 1);
  gameObject().SetActive(false);
}

}  // namespace md
