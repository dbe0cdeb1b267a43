/*
 * Offers the skin just beaten, plays its unlock and leads back to the battle scene.
 * UnlockSkinPanel records the win, then unlocks through a rewarded advertisement or, at one
 * tutorial step, for free; both ways meet in DelayUnlock. After the show it either opens
 * EquipSkinOnUnlock or, in the lesson, leaves at once. UnlockSkinFx runs beside this, started by
 * named Animator events instead of by the panel. The tutorial step in the save is shared state: it
 * chooses both the free unlock and the way out.
 */
#include "skins/unlock_skin_panel.h"

#include <cmath>
#include <numbers>

#include "audio/sound_index.h"
#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "hub/hub_services.h"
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
// DelayUnlock tests for this step as well, to recognise that the free unlock has just happened.
constexpr int kTutorialAfterUnlock = tutorial_step::kSkinButton;

// The unlock's show before the panel leads on.
constexpr float kUnlockShowSeconds = 1;
// Before the unlock: the rays glow softly and turn slowly behind the card.
constexpr float kRestingRaysAlpha = 0.35f;
constexpr float kRestingRaysScale = 0.85f;
// Time for one pass through all the ray frames, so a smaller number turns faster.
constexpr float kRestingTurnSeconds = 3.2f;
// The punch: the card springs back from larger as a white flash fades.
constexpr float kPunchScale = 1.3f;
constexpr float kPunchSeconds = 0.6f;
constexpr float kFlashSeconds = 0.45f;
// The lock flies off the card, up and away, tumbling smaller as it fades.
constexpr float kLockStartScale = 1.2f;
constexpr float kLockEndScale = 0.5f;
// An offset added to the lock's own local position, not a target.
constexpr engine::Vector3 kLockFlight{260, 300, 0};
constexpr float kLockSeconds = 0.55f;
// The rays flare up from half size and turn faster.
constexpr float kFlareFrom = 0.5f;
constexpr float kFlareTo = 1.25f;
constexpr float kFlareSeconds = 0.5f;
// Half of kFlareSeconds, so the rays reach full brightness while they are still growing.
constexpr float kFlareBrightenSeconds = 0.25f;
constexpr float kFlaredTurnSeconds = 1.6f;
// The sparkles burst out around the card: a spread of the angle, how far and how big, drawn each.
constexpr float kSparkleAngleSpread = 0.2f;
constexpr float kSparkleNearest = 230;
constexpr float kSparkleFarthest = 380;
constexpr float kSparkleSmallest = 0.7f;
constexpr float kSparkleLargest = 1.3f;
constexpr float kSparkleStartScale = 0.2f;
constexpr float kSparkleSeconds = 0.7f;
// The stamp lands from large.
constexpr float kStampFrom = 2.4f;
constexpr float kStampSeconds = 0.3f;

TutorialData& Tutorial() {
  return DatabaseControler::Hub().Database.TutorialData;
}

SkinManager* Collection() {
  GamePlay_PanelContainer* panels = BattlePanels();
  return panels ? panels->skinManager : nullptr;
}

// Loads the battle scene through the GameManager; without one, nothing happens.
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
  // Both buttons are locked before anything else, so another click cannot equip or load the scene
  // a second time. Nothing in this class unlocks them again.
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
    // This card is the panel's own and Init gives it no victory mark, so the white colour that the
    // mark would bring is set by hand.
    if (skinItem->skeletonGraphic) skinItem->skeletonGraphic->color = engine::Color::White();
  }
  // The win is recorded as soon as the offer appears, so it is kept even if the player chooses
  // later.
  if (SkinManager* collection = Collection()) collection->OnVictorySkin(info.id);
  if (Tutorial().GetStep() == kTutorialOffer) {
    Tutorial().OverrideValue_Step(kTutorialFreeUnlock);
    if (TutorialManager* tutorial = BattleTutorial()) tutorial->Active();
  }
}

void UnlockSkinPanel::OnUnlockClick() {
  if (Tutorial().GetStep() != kTutorialFreeUnlock) {
    // Locked before the request, so a second click cannot ask for another advertisement. The
    // unlock itself waits for OnReward.
    if (unlockBtn) unlockBtn->interactable = false;
    if (DatabaseControler* hub = DatabaseControler::instance; hub && hub->adsManager)
      hub->adsManager->ShowRewardedAd(RewardId::LevelRewardSkin);
    return;
  }
  PlaySfx(sound::kReward, 1);
  SaveBatch batch;  // the lesson's step and the free skin
  // Moving the step on makes the free unlock a one-time gift, and tells DelayUnlock to skip the
  // equip popup.
  Tutorial().OverrideValue_Step(kTutorialAfterUnlock);
  if (TutorialManager* tutorial = BattleTutorial()) tutorial->SetActiveAll(false);
  if (unlockBtn) unlockBtn->interactable = false;
  if (SkinManager* collection = Collection(); collection && skinItem)
    collection->OnUnlockSkin(skinItem->skinInfo.id);
  // Only the animation is played on this card. OnUnlock would count and save the skin again, which
  // the collection has just done.
  if (skinItem) skinItem->OnUnlockAnim();
  if (anim) anim->SetTrigger("Unlock");
  StartRoutine(DelayUnlock());
}

// Ends like the free unlock but leaves the tutorial step alone, so DelayUnlock normally goes on to
// the equip popup.
void UnlockSkinPanel::OnReward() {
  if (SkinManager* collection = Collection(); collection && skinItem)
    collection->OnUnlockSkin(skinItem->skinInfo.id);
  if (skinItem) skinItem->OnUnlockAnim();
  if (anim) anim->SetTrigger("Unlock");
  StartRoutine(DelayUnlock());
}

engine::Routine UnlockSkinPanel::DelayUnlock() {
  // The wait gives the animation and its effects time to play before the panel leads on.
  co_await engine::WaitForSeconds{kUnlockShowSeconds};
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
    // The names must match the events in the animation, which decides when each effect starts.
    animator->AddEventHandler("UnlockPunch", [this] { Punch(); });
    animator->AddEventHandler("UnlockRays", [this] { FlareRays(); });
    animator->AddEventHandler("UnlockSparkles", [this] { BurstSparkles(); });
    animator->AddEventHandler("UnlockStamp", [this] { Stamp(); });
  }
}

// Before the unlock the rays glow softly and turn slowly behind the offered card.
void UnlockSkinFx::OnEnable() {
  // Puts away whatever an earlier show may have left visible; each effect turns its own object on
  // again.
  if (flash) flash->gameObject().SetActive(false);
  if (flyingLock) flyingLock->gameObject().SetActive(false);
  for (engine::Image* sparkle : sparkles) sparkle->gameObject().SetActive(false);
  if (unlockedStamp) unlockedStamp->SetActive(false);
  if (!rays) return;
  rays->color.a = kRestingRaysAlpha;
  rays->transform().SetLocalScale({kRestingRaysScale, kRestingRaysScale, 1});
  Spin(kRestingTurnSeconds);
}

void UnlockSkinFx::Spin(float seconds) {
  // With no frames, count - 1 below would wrap around to a huge index, so an empty list stops
  // here.
  if (!rays || rayFrames.empty()) return;
  engine::Image* image = rays;
  const std::vector<std::string>* frames = &rayFrames;
  // The address of rayFrames serves as the tween's key. Killing the old spin first keeps two of
  // them from setting the sprite at different speeds.
  engine().tweens.Kill(&rayFrames);
  engine()
      .tweens
      .Create(&rays->gameObject(), &rayFrames, seconds,
              [image, frames](float t) {
                // Maps t from 0 to 1 onto a frame: with 8 frames, 0.5 gives frame 4, while 1 gives
                // 8 and is held to 7, the last one.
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
    // Drops a scaling still running on the card, which would otherwise fight the new one.
    tweens.Kill(&card->transform);
    card->transform.SetLocalScale({kPunchScale, kPunchScale, 1});
    tweens.Scale(card->transform, {1, 1, 1}, kPunchSeconds).SetEase(engine::Ease::OutElastic);
  }
  if (flash) {
    flash->gameObject().SetActive(true);
    engine::Image* white = flash;
    tweens.Value(&flash->gameObject(), 1, 0, kFlashSeconds, [white](float a) { white->color.a = a; })
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([white] { white->gameObject().SetActive(false); });
  }
  if (flyingLock) {
    engine::GameObject& lock = flyingLock->gameObject();
    lock.SetActive(true);
    // Remembered before the flight and put back once the lock is hidden, so that the next punch
    // starts from the same place and not 260 and 300 further on.
    const engine::Vector3 start = lock.transform.LocalPosition();
    lock.transform.SetLocalScale({kLockStartScale, kLockStartScale, 1});
    engine::Image* image = flyingLock;
    tweens.MoveLocal(lock.transform, start + kLockFlight, kLockSeconds).SetEase(engine::Ease::OutCubic);
    tweens.Scale(lock.transform, {kLockEndScale, kLockEndScale, 1}, kLockSeconds)
        .SetEase(engine::Ease::InQuad);
    // InQuad fades slowly at first: halfway through, alpha is still 1 - 0.25 = 0.75, so the lock
    // stays visible for much of its flight.
    tweens.Value(&lock, 1, 0, kLockSeconds, [image](float a) { image->color.a = a; })
        .SetEase(engine::Ease::InQuad)
        .OnComplete([image, start] {
          image->gameObject().SetActive(false);
          image->transform().SetLocalPosition(start);
        });
  }
}

void UnlockSkinFx::FlareRays() {
  if (!rays) return;
  auto& tweens = engine().tweens;
  engine::Image* image = rays;
  rays->transform().SetLocalScale({kFlareFrom, kFlareFrom, 1});
  tweens.Scale(rays->transform(), {kFlareTo, kFlareTo, 1}, kFlareSeconds).SetEase(engine::Ease::OutBack);
  // Starts from the present alpha, 0.35 when the rays are at rest, so the brightening has no jump.
  tweens.Value(&rays->gameObject(), image->color.a, 1, kFlareBrightenSeconds,
               [image](float a) { image->color.a = a; });
  // Replaces the resting spin: 1.6 seconds a turn instead of 3.2, twice as fast.
  Spin(kFlaredTurnSeconds);
}

void UnlockSkinFx::BurstSparkles() {
  auto& tweens = engine().tweens;
  const auto count = static_cast<float>(sparkles.size());
  for (size_t i = 0; i < sparkles.size(); ++i) {
    engine::Image* sparkle = sparkles[i];
    engine::GameObject& object = sparkle->gameObject();
    // Each sparkle gets the middle of an equal slice of the circle, plus a random shift. With 8
    // sparkles the first lies at 2 pi x 0.5 / 8, about 0.39 radians, give or take 0.2. An empty
    // list never reaches this division.
    const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / count +
                        engine().random.Range(-kSparkleAngleSpread, kSparkleAngleSpread);
    const float distance = engine().random.Range(kSparkleNearest, kSparkleFarthest);
    const float size = engine().random.Range(kSparkleSmallest, kSparkleLargest);
    object.SetActive(true);
    object.transform.SetLocalPosition({0, 0, 0});
    object.transform.SetLocalScale({kSparkleStartScale, kSparkleStartScale, 1});
    sparkle->color.a = 1;
    const float seconds = kSparkleSeconds;
    tweens.MoveLocal(object.transform, {std::cos(angle) * distance, std::sin(angle) * distance, 0}, seconds)
        .SetEase(engine::Ease::OutCubic);
    // Full size comes after 0.7 x 0.4 = 0.28 seconds, before the fade sets in.
    tweens.Scale(object.transform, {size, size, 1}, seconds * 0.4f).SetEase(engine::Ease::OutBack);
    // The fade waits 0.35 seconds and lasts another 0.35, so it ends together with the flight at
    // 0.7, and the sparkle is then hidden.
    tweens.Value(&object, 1, 0, seconds * 0.5f, [sparkle](float a) { sparkle->color.a = a; })
        .SetDelay(seconds * 0.5f)
        .OnComplete([sparkle] { sparkle->gameObject().SetActive(false); });
  }
}

void UnlockSkinFx::Stamp() {
  if (!unlockedStamp) return;
  unlockedStamp->SetActive(true);
  unlockedStamp->transform.SetLocalScale({kStampFrom, kStampFrom, 1});
  // OutBack runs past its goal, so the stamp shrinks slightly below full size before it settles at
  // 1.
  engine().tweens.Scale(unlockedStamp->transform, {1, 1, 1}, kStampSeconds).SetEase(engine::Ease::OutBack);
}

}  // namespace md
