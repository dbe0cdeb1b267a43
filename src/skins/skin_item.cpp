/*
 * Runs one skin card and the popups its click can lead to. The card's marks pick the outcome: an
 * unbeaten skin brings the warning, a beaten one the unlock popup, an unlocked one the equip
 * popup, and the worn one nothing. The popups change a skin's state through the SkinManager, by
 * id, and it passes the change to the matching card. Init has to supply the SkinInfo before a card
 * or an unlock or equip popup is used, since the handlers read the skin from there.
 */
#include "skins/skin_item.h"

#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "combat/character.h"
#include "hub/hub_services.h"
#include "platform/anim/skeleton_graphic.h"
#include "platform/core/engine.h"
#include "skins/skin_manager.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {

SkinManager* Collection() {
  GamePlay_PanelContainer* panels = BattlePanels();
  return panels ? panels->skinManager : nullptr;
}

}  // namespace

void SkinItem::Awake() {
  if (itemButton) itemButton->AddListener([this] { OnHitItemButton(); });
}

void SkinItem::Init(const SkinInfo& info) {
  skinInfo = info;
  if (skeletonGraphic) {
    skeletonGraphic->SetSkin(SkinIdName(info.id));
    skeletonGraphic->Initialize(true);
  }
  if (powerLabel) powerLabel->text = std::to_string(info.heath);
  const int rating = static_cast<int>(info.starRating);
  // Ratings count from 0, so a value of 2 lights stars 0, 1 and 2, three in all.
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->SetActive(static_cast<int>(i) <= rating);
  // The clamp keeps the index inside the five entries of rarityColors.
  const engine::Color tint = rarityColors[static_cast<size_t>(std::clamp(rating, 0, 4))];
  if (gradient) gradient->color = tint;
  if (bg) bg->color = tint;
}

void SkinItem::OnUnlockAnim() {
  if (LockIcon) LockIcon->SetActive(false);
  if (UnlockAnim) UnlockAnim->SetActive(true);
}

void SkinItem::OnUnlock() {
  ShowMarks(true, false, false);
  CountAndSaveUnlock(skinInfo.id);
}

void SkinItem::OnEquip() {
  ShowMarks(false, true, false);
  SaveAndWear(skinInfo);
}

void SkinItem::UnEquip() {
  isEquiped = false;
  if (equipedIcon) equipedIcon->SetActive(false);
}

void SkinItem::OnVictory() {
  ShowMarks(false, false, true);
  SaveVictory(skinInfo.id);
}

// Each call raises the counter by one, so a card built late gets ShowMarks instead of OnUnlock;
// otherwise its skin would be counted twice.
void SkinItem::CountAndSaveUnlock(int id) {
  if (SkinManager* collection = Collection()) collection->AddCountSkin();
  DatabaseControler::Hub().Database.SkinSlotData.UnlockSkin(id);
}

void SkinItem::SaveAndWear(const SkinInfo& info) {
  DatabaseControler::Hub().Database.SkinSlotData.SetCurrentSkin(info.id);
  // The choice is saved even with no battle running; the fighter is set up again only if there is
  // a main player.
  if (GameManager* game = GameManager::instance; game && game->mainPlayer) game->mainPlayer->Init(info);
}

void SkinItem::SaveVictory(int id) {
  DatabaseControler::Hub().Database.SkinSlotData.SetVictorySkin(id);
}

void SkinItem::ShowMarks(bool unlocked, bool equipped, bool victory) {
  // A false argument leaves its mark as it was, so a caller can add one mark without clearing the
  // others. Taking off the equipped mark is UnEquip's job.
  if (unlocked) {
    OnUnlockAnim();
    isUnlock = true;
  }
  if (equipped) {
    isEquiped = true;
    if (equipedIcon) equipedIcon->SetActive(true);
  }
  if (victory) {
    isVictory = true;
    if (skeletonGraphic) skeletonGraphic->color = engine::Color::White();
  }
}

void SkinItem::OnHitItemButton() {
  PlaySfx(sound::kClick, 1);
  if (isNotReacheble) return;
  // The order matters: a skin not yet beaten gets the warning whatever its other marks, and the
  // worn skin stops here before its unlocked mark could open the equip popup.
  if (!isVictory) {
    if (SkinManager* collection = Collection(); collection && collection->wanningUnlock)
      collection->wanningUnlock->Init();
    return;
  }
  if (isEquiped) return;
  if (isUnlock) {
    OnShowEquipPopup();
    return;
  }
  OnShowUnlockPopup();
}

void SkinItem::OnShowEquipPopup() {
  SaveBatch batch;
  SkinManager* collection = Collection();
  if (collection && collection->equipSkinPopup) collection->equipSkinPopup->Init(skinInfo);
  TutorialData& tutorial = DatabaseControler::Hub().Database.TutorialData;
  // In the lesson this click is the awaited action: the card gives up its place in front, and the
  // step is moved on before the tutorial is called.
  if (tutorial.GetStep() == tutorial_step::kSkinCard) {
    SetInFront(gameObject(), false);
    tutorial.OverrideValue_Step(tutorial_step::kEquip);
    if (TutorialManager* t = BattleTutorial()) t->Active();
  }
}

void SkinItem::OnShowUnlockPopup() {
  if (SkinManager* collection = Collection(); collection && collection->unlockSkinPopup)
    collection->unlockSkinPopup->Init(skinInfo);
}

void UnlockSkinPopup::Awake() {
  if (unlockButton) unlockButton->AddListener([this] { OnUnlock(); });
  if (closeButton) closeButton->AddListener([this] { OnClose(); });
}

void UnlockSkinPopup::Init(const SkinInfo& info) {
  gameObject().SetActive(true);
  if (skinItem) skinItem->Init(info);
}

// Only asks for the advertisement; the skin is unlocked in OnReward.
void UnlockSkinPopup::OnUnlock() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->adsManager)
    hub->adsManager->ShowRewardedAd(RewardId::CollectionSkin);
}

void UnlockSkinPopup::OnReward() {
  if (SkinManager* collection = Collection(); collection && skinItem)
    collection->OnUnlockSkin(skinItem->skinInfo.id);
  gameObject().SetActive(false);
}

void UnlockSkinPopup::OnClose() {
  PlaySfx(sound::kClick, 1);
  gameObject().SetActive(false);
}

void EquipSkin::Awake() {
  if (equipButton) equipButton->AddListener([this] { OnEquip(); });
  if (closeButton) closeButton->AddListener([this] { OnCloseClick(); });
}

void EquipSkin::Init(const SkinInfo& info) {
  gameObject().SetActive(true);
  skinInfo = info;
}

void EquipSkin::OnEquip() {
  SaveBatch batch;  // the worn skin and the lesson's step
  PlaySfx(sound::kClick, 1);
  gameObject().SetActive(false);
  // Goes through the collection because the previously worn skin has to lose its mark too.
  if (SkinManager* collection = Collection()) collection->OnEquipSkin(skinInfo.id);
  TutorialData& tutorial = DatabaseControler::Hub().Database.TutorialData;
  if (tutorial.GetStep() == tutorial_step::kEquip) {
    if (equipButton) SetInFront(equipButton->gameObject(), false);
    tutorial.OverrideValue_Step(tutorial_step::kCloseCollection);
    if (TutorialManager* t = BattleTutorial()) t->Active();
  }
}

void EquipSkin::OnCloseClick() {
  PlaySfx(sound::kClick, 1);
  gameObject().SetActive(false);
}

void WanningUnlock::Awake() {
  if (button) button->AddListener([this] { OKButton(); });
}

void WanningUnlock::Init() {
  gameObject().SetActive(true);
}

void WanningUnlock::OKButton() {
  PlaySfx(sound::kClick, 1);
  gameObject().SetActive(false);
}

}  // namespace md
