#include "skins/unlock_skin_panel.h"

#include <cmath>
#include <numbers>

#include "app/hub_services.h"
#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "platform/anim/animator.h"
#include "platform/anim/skeleton_graphic.h"
#include "platform/core/engine.h"
#include "scenes/scene_index.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "tutorial/tutorial_manager.h"

namespace md {
namespace {

// The tutorial's free unlock: its step before and after the unlock button.
constexpr int kTutorialOffer = tutorial_step::kImmune;
constexpr int kTutorialFreeUnlock = tutorial_step::kFreeSkin;
constexpr int kTutorialAfterUnlock = tutorial_step::kSkinButton;

TutorialData& Tutorial() {
  return DatabaseControler::instance->Database.TutorialData;
}

SkinManager* Collection() {
  GamePlay_PanelContainer* panels = BattlePanels();
  return panels ? panels->skinManager : nullptr;
}

void LeaveBattle() {
  if (GameManager* game = GameManager::instance) game->LoadScene(scenes::kBattleScene);
}

}  // namespace

void EquipSkinOnUnlock::Awake() {
  if (unlockButton) unlockButton->AddListener([this] { OnEquip(); });
  if (closeButton) closeButton->AddListener([this] { OnClose(); });
}

void EquipSkinOnUnlock::Init(const SkinInfo& info) {
  skinInfo = info;
  gameObject().SetActive(true);
}

void EquipSkinOnUnlock::OnEquip() {
  SaveBatch batch;
  Lock();
  PlaySfx(sound::kClick, 1);
  if (SkinManager* collection = Collection()) collection->OnEquipSkin(skinInfo.id);
  LeaveBattle();
}

void EquipSkinOnUnlock::OnClose() {
  Lock();
  PlaySfx(sound::kClick, 1);
  LeaveBattle();
}

void EquipSkinOnUnlock::Lock() {
  if (unlockButton) unlockButton->interactable = false;
  if (closeButton) closeButton->interactable = false;
}

void UnlockSkinPanel::Awake() {
  if (unlockBtn) unlockBtn->AddListener([this] { OnUnlockClick(); });
  if (laterBtn) laterBtn->AddListener([this] { OnLaterClick(); });
  anim = gameObject().GetComponent<engine::Animator>();
}

void UnlockSkinPanel::OnEnable() {
  if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->audioManager)
    hub->audioManager->PlayInter(sound::kLevelRewardPanel, 0.5f);
}

void UnlockSkinPanel::Init(const SkinInfo& info) {
  SaveBatch batch;  // the beaten skin and the lesson's step
  gameObject().SetActive(true);
  if (skinItem) {
    skinItem->Init(info);
    if (skinItem->skeletonGraphic) skinItem->skeletonGraphic->color = engine::Color::White();
  }
  if (SkinManager* collection = Collection()) collection->OnVictorySkin(info.id);
  if (Tutorial().GetStep() == kTutorialOffer) {
    Tutorial().OverrideValue_Step(kTutorialFreeUnlock);
    if (TutorialManager* tutorial = BattleTutorial()) tutorial->Active();
  }
}

void UnlockSkinPanel::OnUnlockClick() {
  if (Tutorial().GetStep() != kTutorialFreeUnlock) {
    if (unlockBtn) unlockBtn->interactable = false;
    if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->adsManager)
      hub->adsManager->ShowRewardedAd(RewardId::LevelRewardSkin);
    return;
  }
  PlaySfx(sound::kReward, 1);
  SaveBatch batch;  // the lesson's step and the free skin
  Tutorial().OverrideValue_Step(kTutorialAfterUnlock);
  if (TutorialManager* tutorial = BattleTutorial()) tutorial->SetActiveAll(false);
  if (unlockBtn) unlockBtn->interactable = false;
  if (SkinManager* collection = Collection(); collection && skinItem)
    collection->OnUnlockSkin(skinItem->skinInfo.id);
  if (skinItem) skinItem->OnUnlockAnim();
  if (anim) anim->SetTrigger("Unlock");
  StartRoutine(DelayUnlock());
}

void UnlockSkinPanel::OnReward() {
  if (SkinManager* collection = Collection(); collection && skinItem)
    collection->OnUnlockSkin(skinItem->skinInfo.id);
  if (skinItem) skinItem->OnUnlockAnim();
  if (anim) anim->SetTrigger("Unlock");
  StartRoutine(DelayUnlock());
}

engine::Routine UnlockSkinPanel::DelayUnlock() {
  co_await engine::WaitForSeconds{1};
  if (Tutorial().GetStep() == kTutorialAfterUnlock) {
    LeaveBattle();
    co_return;
  }
  if (equipSkinOnUnlock && skinItem) equipSkinOnUnlock->Init(skinItem->skinInfo);
}

void UnlockSkinPanel::OnLaterClick() {
  PlaySfx(sound::kClick, 1);
  if (laterBtn) laterBtn->interactable = false;
  LeaveBattle();
}

void UnlockSkinFx::Awake() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->AddEventHandler("UnlockPunch", [this] { Punch(); });
    animator->AddEventHandler("UnlockRays", [this] { FlareRays(); });
    animator->AddEventHandler("UnlockSparkles", [this] { BurstSparkles(); });
    animator->AddEventHandler("UnlockStamp", [this] { Stamp(); });
  }
}

// Before the unlock the rays glow softly and turn slowly behind the offered card.
void UnlockSkinFx::OnEnable() {
  if (flash) flash->gameObject().SetActive(false);
  if (flyingLock) flyingLock->gameObject().SetActive(false);
  for (engine::Image* sparkle : sparkles) sparkle->gameObject().SetActive(false);
  if (unlockedStamp) unlockedStamp->SetActive(false);
  if (!rays) return;
  rays->color.a = 0.35f;
  rays->transform().localScale = {0.85f, 0.85f, 1};
  Spin(3.2f);
}

void UnlockSkinFx::Spin(float seconds) {
  if (!rays || rayFrames.empty()) return;
  engine::Image* image = rays;
  const std::vector<std::string>* frames = &rayFrames;
  engine().tweens.Kill(&rayFrames);
  engine()
      .tweens
      .Create(&rays->gameObject(), &rayFrames, seconds,
              [image, frames](float t) {
                const auto count = frames->size();
                image->sprite =
                    (*frames)[std::min(count - 1, static_cast<size_t>(t * static_cast<float>(count)))];
              })
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1);
}

void UnlockSkinFx::Punch() {
  auto& tweens = engine().tweens;
  if (card) {
    tweens.Kill(&card->transform);
    card->transform.localScale = {1.3f, 1.3f, 1};
    tweens.Scale(card->transform, {1, 1, 1}, 0.6f).SetEase(engine::Ease::OutElastic);
  }
  if (flash) {
    flash->gameObject().SetActive(true);
    engine::Image* white = flash;
    tweens.Value(&flash->gameObject(), 1, 0, 0.45f, [white](float a) { white->color.a = a; })
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([white] { white->gameObject().SetActive(false); });
  }
  if (flyingLock) {
    // From the card's lock, up and away, tumbling smaller as it fades.
    engine::GameObject& lock = flyingLock->gameObject();
    lock.SetActive(true);
    const engine::Vector3 start = lock.transform.localPosition;
    lock.transform.localScale = {1.2f, 1.2f, 1};
    engine::Image* image = flyingLock;
    tweens.MoveLocal(lock.transform, start + engine::Vector3{260, 300, 0}, 0.55f)
        .SetEase(engine::Ease::OutCubic);
    tweens.Scale(lock.transform, {0.5f, 0.5f, 1}, 0.55f).SetEase(engine::Ease::InQuad);
    tweens.Value(&lock, 1, 0, 0.55f, [image](float a) { image->color.a = a; })
        .SetEase(engine::Ease::InQuad)
        .OnComplete([image, start] {
          image->gameObject().SetActive(false);
          image->transform().localPosition = start;
        });
  }
}

void UnlockSkinFx::FlareRays() {
  if (!rays) return;
  auto& tweens = engine().tweens;
  engine::Image* image = rays;
  rays->transform().localScale = {0.5f, 0.5f, 1};
  tweens.Scale(rays->transform(), {1.25f, 1.25f, 1}, 0.5f).SetEase(engine::Ease::OutBack);
  tweens.Value(&rays->gameObject(), image->color.a, 1, 0.25f, [image](float a) { image->color.a = a; });
  Spin(1.6f);
}

void UnlockSkinFx::BurstSparkles() {
  auto& tweens = engine().tweens;
  const auto count = static_cast<float>(sparkles.size());
  for (size_t i = 0; i < sparkles.size(); ++i) {
    engine::Image* sparkle = sparkles[i];
    engine::GameObject& object = sparkle->gameObject();
    const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / count +
                        engine().random.Range(-0.2f, 0.2f);
    const float distance = engine().random.Range(230.0f, 380.0f);
    const float size = engine().random.Range(0.7f, 1.3f);
    object.SetActive(true);
    object.transform.localPosition = {0, 0, 0};
    object.transform.localScale = {0.2f, 0.2f, 1};
    sparkle->color.a = 1;
    const float seconds = 0.7f;
    tweens.MoveLocal(object.transform, {std::cos(angle) * distance, std::sin(angle) * distance, 0}, seconds)
        .SetEase(engine::Ease::OutCubic);
    tweens.Scale(object.transform, {size, size, 1}, seconds * 0.4f).SetEase(engine::Ease::OutBack);
    tweens.Value(&object, 1, 0, seconds * 0.5f, [sparkle](float a) { sparkle->color.a = a; })
        .SetDelay(seconds * 0.5f)
        .OnComplete([sparkle] { sparkle->gameObject().SetActive(false); });
  }
}

void UnlockSkinFx::Stamp() {
  if (!unlockedStamp) return;
  unlockedStamp->SetActive(true);
  unlockedStamp->transform.localScale = {2.4f, 2.4f, 1};
  engine().tweens.Scale(unlockedStamp->transform, {1, 1, 1}, 0.3f).SetEase(engine::Ease::OutBack);
}

}  // namespace md
