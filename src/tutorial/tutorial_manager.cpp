#include "tutorial/tutorial_manager.h"

#include <cmath>
#include <numbers>

#include "battle/battle_access.h"
#include "battle/game_manager.h"
#include "battle/gameplay_ui.h"
#include "board/skill_slot_manager.h"
#include "board/slot.h"
#include "board/spawn_item_button.h"
#include "combat/bot_controler.h"
#include "combat/character.h"
#include "combat/heath_bar.h"
#include "combat/skill_info.h"
#include "combat/skill_manager.h"
#include "hub/hub_services.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "services/firebase_manager.h"
#include "skins/skin_item.h"
#include "skins/skin_manager.h"
#include "skins/unlock_skin_panel.h"

namespace md {
namespace {

namespace step = tutorial_step;

constexpr float kDragLoopSeconds = 1;  // the second hand's trip
constexpr float kSlowMotion = 0.01f;   // the opponent's attack held mid-swing
// How far into its first melee swing the opponent is held: that swing lands its hit at 0.35 s
// (content/anim/fighter.json), and the lesson asks for an answer before it does.
constexpr float kSwingHeldAt = 0.25f;
constexpr float kBeforeTheSwing = 2;   // the fight runs a moment before the opponent swings
constexpr float kBeforeFinishing = 1;  // the answer lands before the lesson asks for more
constexpr float kLastMessageSeconds = 3;
constexpr int kNoStep = -1;

TutorialData& Tutorial() {
  return DatabaseControler::Hub().Database.TutorialData;
}

void SetStep(int value) {
  Tutorial().OverrideValue_Step(value);
}

engine::GameObject* ObjectOf(engine::Component* component) {
  return component ? &component->gameObject() : nullptr;
}

SkillSlotManager* Board() {
  GameManager* game = GameManager::instance;
  return game ? game->skillSlotManager : nullptr;
}

GamePlay_MiddleUI* Middle() {
  return GameManager::instance ? &GameManager::instance->Middle() : nullptr;
}

engine::GameObject* MeleeButton() {
  SkillSlotManager* board = Board();
  return board ? ObjectOf(board->spawnMeleeBtn) : nullptr;
}

engine::GameObject* RangedButton() {
  SkillSlotManager* board = Board();
  return board ? ObjectOf(board->spawnRangedBtn) : nullptr;
}

engine::GameObject* FightButton() {
  GamePlay_MiddleUI* middle = Middle();
  return middle ? ObjectOf(middle->buttonFight) : nullptr;
}

engine::GameObject* SkinButtonObject() {
  GamePlay_MiddleUI* middle = Middle();
  return middle ? ObjectOf(middle->skinButton) : nullptr;
}

SkinManager* Collection() {
  GamePlay_PanelContainer* panels = BattlePanels();
  return panels ? panels->skinManager : nullptr;
}

void Front(engine::GameObject* object, bool front) {
  if (object) SetInFront(*object, front);
}

// Active in the hierarchy, so an object under a hidden parent counts as not shown.
bool Shown(const engine::GameObject* object) {
  return object && object->ActiveInHierarchy();
}

// The first full slot (board order) holding an item of `type`, optionally of one level only.
Slot* FirstSlot(SkillType type, int level = -1, const Slot* after = nullptr) {
  SkillSlotManager* board = Board();
  if (!board) return nullptr;
  // Without `after` the search starts at once; with it, slots up to and including that one are
  // skipped. On a board of melee 0, ranged 0, melee 0, a first call for melee finds the first slot
  // and a second call after it finds the third.
  bool started = after == nullptr;
  for (Slot* slot : board->slots) {
    if (!slot) continue;
    if (!started) {
      started = slot == after;
      continue;
    }
    const SkillInfo* info = slot->itemSkill ? slot->itemSkill->skillInfo : nullptr;
    if (slot->GetState() == SlotState::Full && info && info->Type == type &&
        (level < 0 || info->SkillId == level))
      return slot;
  }
  return nullptr;
}

// Any two items the board would merge, in board order.
std::pair<Slot*, Slot*> MergeablePair() {
  SkillSlotManager* board = Board();
  if (!board) return {nullptr, nullptr};
  const auto info = [](const Slot* s) -> const SkillInfo* {
    return s && s->GetState() == SlotState::Full && s->itemSkill ? s->itemSkill->skillInfo : nullptr;
  };
  // Takes the pair with the earliest first slot, then the earliest partner; starting j at i + 1
  // keeps a slot from being paired with itself.
  for (size_t i = 0; i < board->slots.size(); ++i)
    for (size_t j = i + 1; j < board->slots.size(); ++j)
      if (info(board->slots[i]) && info(board->slots[j]) &&
          SkillSlotManager::CanMerge(*info(board->slots[i]), *info(board->slots[j])))
        return {board->slots[i], board->slots[j]};
  return {nullptr, nullptr};
}

SkinItem* FirstOwnedUnworn(const SkinManager& collection) {
  for (SkinItem* card : collection.skinItem)
    if (card && card->IsUnlock() && !card->IsEquip()) return card;
  return nullptr;
}

}  // namespace

// ---- the skip dialog ----

void WarnningTutorial::Awake() {
  if (confirm) confirm->AddListener([this] { DisableDialog(); });
  if (cance) cance->AddListener([this] { OnCance(); });
}

void WarnningTutorial::ShowDialog() {
  gameObject().SetActive(true);
}

// The confirm path: it ends the tutorial and then hides the dialog, while OnCance only hides it.
void WarnningTutorial::DisableDialog() {
  DoIt();
  gameObject().SetActive(false);
}

void WarnningTutorial::DoIt() {
  if (TutorialManager* tutorial = BattleTutorial()) tutorial->OnEnd();
}

void WarnningTutorial::OnCance() {
  gameObject().SetActive(false);
}

// ---- the tutorial ----

void TutorialManager::Awake() {
  if (skipTutorial) skipTutorial->AddListener([this] { OnSkip(); });
  slots.clear();
}

// Where the hand goes: `at` (null leaves it where it is), and whether the step's own control is
// there; when it is not, `at` shows the way on and the row is shown again next frame.
struct TutorialManager::Aim {
  engine::GameObject* at = nullptr;
  bool there = true;
};

enum class TutorialManager::Look {
  kDimAndHand,  // the dim, and the hand on the step's control
  kDimOnly,     // the dim without the hand
  kClear,       // neither: the game plays on
  kWithTarget,  // dim and hand once the step's control is there, clear until then
  kKept,        // as the last step left them
};

// One step as the player sees it: what it shows, where the hand points, what leads on. A step
// with a hand leads on when the player uses its control; a timed one by itself after `wait`.
struct TutorialManager::StepRow {
  int step;
  Look look;
  engine::GameObject* (*hand)() = nullptr;    // the control the hand goes on
  Finder find = nullptr;                      // or the search for it, when it may be missing
  engine::GameObject* (*behind)() = nullptr;  // the last step's control, put back behind the dim
  Effect effect = nullptr;                    // what the step does besides
  int saved = kNoStep;                        // the step saved as this one shows
  float wait = 0;
  Effect then = nullptr;  // what follows `wait` seconds later
};

const TutorialManager::StepRow& TutorialManager::RowOf(int current) {
  using enum Look;
  using T = TutorialManager;
  static constexpr StepRow kRows[] = {
      {.step = step::kBuyMelee, .look = kDimAndHand, .hand = MeleeButton, .effect = &T::MarkFirstSession},
      {.step = step::kBuyRanged, .look = kDimAndHand, .hand = RangedButton, .behind = MeleeButton},
      {.step = step::kFirstFight, .look = kDimAndHand, .hand = FightButton, .behind = RangedButton},
      {.step = step::kFirstMelee, .look = kDimAndHand, .find = &T::MeleeItem, .effect = &T::HoldOpponent},
      {.step = step::kWaitAttack,
       .look = kClear,
       .saved = step::kOpponentAttacks,
       .wait = kBeforeTheSwing,
       .then = &T::Active},
      {.step = step::kOpponentAttacks,
       .look = kClear,
       .effect = &T::OpponentSwings,
       .wait = kSwingHeldAt,
       .then = &T::HoldSwing},
      {.step = step::kAnswerRanged, .look = kDimAndHand, .find = &T::RangedItem},
      {.step = step::kResume,
       .look = kClear,
       .effect = &T::ResumeOpponent,
       .saved = step::kFinishFight,
       .wait = kBeforeFinishing,
       .then = &T::Active},
      {.step = step::kFinishFight, .look = kDimAndHand, .find = &T::MeleeItem},
      {.step = step::kBuySecondMelee, .look = kDimAndHand, .hand = MeleeButton},
      {.step = step::kMerge, .look = kDimOnly, .find = &T::MergeDrag, .behind = MeleeButton},
      {.step = step::kSecondFight, .look = kDimAndHand, .hand = FightButton, .effect = &T::PutSlotsBack},
      {.step = step::kImmune, .look = kClear, .effect = &T::MakePlayerImmune},
      {.step = step::kFreeSkin, .look = kWithTarget, .find = &T::UnlockButton, .behind = FightButton},
      {.step = step::kSkinButton, .look = kDimAndHand, .hand = SkinButtonObject},
      {.step = step::kSkinCard, .look = kDimAndHand, .find = &T::SkinCard},
      {.step = step::kEquip, .look = kDimAndHand, .find = &T::EquipButton},
      {.step = step::kCloseCollection, .look = kDimAndHand, .find = &T::CloseButton},
      {.step = step::kHealthBar,
       .look = kDimOnly,
       .effect = &T::ShowHealthBar,
       .wait = kLastMessageSeconds,
       .then = &T::EndLesson},
      {.step = step::kDone, .look = kKept, .effect = &T::Hide},
  };
  // One row a step, in step order, and a timed step leads on to a step of the table.
  static_assert(std::size(kRows) == step::kDone + 1);
  static_assert([] {
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
      const StepRow& r = kRows[i];
      if (r.step != i || (r.saved != kNoStep && (r.saved <= i || r.saved > step::kDone))) return false;
    }
    return true;
  }());
  return kRows[current];
}

void TutorialManager::SetActiveAll(bool state) {
  if (handObject) handObject->SetActive(state);
  ShowDim(state);
}

// The skip button stays at every step, the timed ones without a dim too, until the last message.
void TutorialManager::ShowDim(bool state) {
  if (bg) bg->SetActive(state);
  if (skipTutorial) skipTutorial->gameObject().SetActive(Tutorial().GetStep() < step::kHealthBar);
}

void TutorialManager::ShowLook(Look look) {
  switch (look) {
    case Look::kDimAndHand:
      SetActiveAll(true);
      break;
    case Look::kDimOnly:
      if (handObject) handObject->SetActive(false);
      ShowDim(true);
      break;
    case Look::kClear:
      SetActiveAll(false);
      break;
    case Look::kWithTarget:
    case Look::kKept:
      break;
  }
}

// Only adds the new target in front: it neither sends the last one back nor makes the hand
// visible, so callers see to both.
void TutorialManager::PutHandOn(engine::GameObject& target) {
  Front(&target, true);
  handTarget_ = &target;
  if (handObject) handObject->transform.SetPosition(target.transform.Position());
}

engine::GameObject* TutorialManager::handTarget() const {
  return Shown(handObject) && Shown(handTarget_.Get()) ? handTarget_.Get() : nullptr;
}

// Null unless both ends still exist, so a caller never gets half a drag.
engine::GameObject* TutorialManager::dragFrom() const {
  return Shown(handObject_2) && dragTo_ ? dragFrom_.Get() : nullptr;
}

engine::GameObject* TutorialManager::dragTo() const {
  return Shown(handObject_2) && dragFrom_ ? dragTo_.Get() : nullptr;
}

void TutorialManager::Active() {
  const int current = Tutorial().GetStep();
  if (current < step::kBuyMelee || current > step::kDone) return;
  pendingStep_ = Show(current) ? -1 : current;
  if (current < step::kDone)
    if (FirebaseManager* analytics = DatabaseControler::Hub().firebaseManager)
      analytics->SendEventStep(current + 1, "TT");
}

bool TutorialManager::Show(int current) {
  if (current < step::kBuyMelee || current > step::kDone) return true;
  const StepRow& row = RowOf(current);
  ShowLook(row.look);
  if (row.effect) (this->*row.effect)();
  if (row.behind) Front(row.behind(), false);
  const Aim aim = row.find ? (this->*row.find)() : Aim{row.hand ? row.hand() : nullptr};
  if (row.look == Look::kWithTarget) SetActiveAll(aim.there);
  if (aim.at) PutHandOn(*aim.at);
  if (row.saved != kNoStep) SetStep(row.saved);
  if (row.then) StartRoutine(Later(row.wait, row.then));
  return aim.there;
}

engine::Routine TutorialManager::Later(float seconds, Effect then) {
  co_await engine::WaitForSeconds{seconds};
  (this->*then)();
}

// ---- what the rows do ----

void TutorialManager::MarkFirstSession() {
  if (FirebaseManager* analytics = DatabaseControler::Hub().firebaseManager) analytics->fristSession = true;
}

// The first fight waits for the lesson: the opponent attacks only when the tutorial makes it.
void TutorialManager::HoldOpponent() {
  GameManager* game = GameManager::instance;
  Character* opponent = game ? game->mainOpponent : nullptr;
  if (auto* bot = opponent ? opponent->gameObject().GetComponent<BotControler>() : nullptr)
    bot->isActive = false;
}

void TutorialManager::OpponentSwings() {
  GameManager* game = GameManager::instance;
  Character* opponent = game ? game->mainOpponent : nullptr;
  if (opponent && game->skillManager && !game->skillManager->skillMeleeLists.empty())
    opponent->MeleeAttack(game->skillManager->skillMeleeLists.front().get());
}

void TutorialManager::HoldSwing() {
  SetStep(step::kAnswerRanged);
  if (GameManager* game = GameManager::instance; game && game->mainOpponent)
    game->mainOpponent->AnimatorSpeed(kSlowMotion);
  Active();
}

void TutorialManager::ResumeOpponent() {
  GameManager* game = GameManager::instance;
  if (Character* opponent = game ? game->mainOpponent : nullptr) opponent->AnimatorSpeed(1);
}

// The merge's two slots go back behind the dim, and the drag's hand goes.
void TutorialManager::PutSlotsBack() {
  if (handObject_2) handObject_2->SetActive(false);
  for (Slot* slot : slots)
    if (slot) Front(&slot->gameObject(), false);
  slots.clear();
}

void TutorialManager::MakePlayerImmune() {
  if (GameManager* game = GameManager::instance; game && game->mainPlayer)
    game->mainPlayer->IsNotReciveDame(true);
}

void TutorialManager::ShowHealthBar() {
  GamePlay_MiddleUI* middle = Middle();
  Front(middle ? ObjectOf(middle->PlayerHeathBar) : nullptr, true);
  if (bubble) bubble->SetActive(true);
}

void TutorialManager::EndLesson() {
  GamePlay_MiddleUI* middle = Middle();
  Front(middle ? ObjectOf(middle->PlayerHeathBar) : nullptr, false);
  OnEnd();
}

void TutorialManager::Hide() {
  gameObject().SetActive(false);
}

// ---- where the hand goes ----

TutorialManager::Aim TutorialManager::MeleeItem() {
  return ItemToTap(SkillType::Melee);
}

TutorialManager::Aim TutorialManager::RangedItem() {
  return ItemToTap(SkillType::Ranged);
}

// An item of `kind` to tap in the fight.
TutorialManager::Aim TutorialManager::ItemToTap(SkillType kind) {
  GameManager* game = GameManager::instance;
  // Resumed before the fight: items wake only in a fight, so the way on is to start it.
  if (!game || !game->IsFighting()) return {FightButton(), false};
  Front(FightButton(), false);
  if (Slot* slot = FirstSlot(kind)) {
    Front(kind == SkillType::Melee ? MeleeButton() : RangedButton(), false);
    return {&slot->gameObject(), true};
  }
  // Nothing to tap: the way on is to buy one.
  return {kind == SkillType::Melee ? MeleeButton() : RangedButton(), false};
}

TutorialManager::Aim TutorialManager::MergeDrag() {
  for (Slot* slot : slots)
    if (slot) Front(&slot->gameObject(), false);
  slots.clear();
  Slot* first = FirstSlot(SkillType::Melee, 0);
  Slot* second = first ? FirstSlot(SkillType::Melee, 0, first) : nullptr;
  if (!second) {
    // Moved or binned: any pair the board would merge shows the same lesson.
    const auto [a, b] = MergeablePair();
    first = a;
    second = b;
  }
  if (!first || !second) {
    // Nothing to merge yet: buy another item first.
    if (handObject_2) handObject_2->SetActive(false);
    dragFrom_ = dragTo_ = {};
    engine::GameObject* button = MeleeButton();
    if (button && handObject) handObject->SetActive(true);
    return {button, false};
  }
  slots = {first, second};
  for (Slot* slot : slots) Front(&slot->gameObject(), true);
  dragFrom_ = &first->gameObject();
  dragTo_ = &second->gameObject();
  dragClock_ = 0;
  if (handObject_2) {
    handObject_2->SetActive(true);
    handObject_2->transform.SetPosition(first->transform().Position());
  }
  return {nullptr, true};
}

// The reward panel comes with the second win; resumed before it, the player wins it first.
TutorialManager::Aim TutorialManager::UnlockButton() {
  GamePlay_PanelContainer* panels = BattlePanels();
  UnlockSkinPanel* panel = panels ? panels->unlockSkinPanel : nullptr;
  if (!panel || !panel->unlockBtn || !Shown(&panel->gameObject())) return {nullptr, false};
  return {&panel->unlockBtn->gameObject(), true};
}

TutorialManager::Aim TutorialManager::SkinCard() {
  return OwnedCard(false);
}

TutorialManager::Aim TutorialManager::EquipButton() {
  return OwnedCard(true);
}

// The collection open on a skin the player owns and does not wear, or on its equip popup.
TutorialManager::Aim TutorialManager::OwnedCard(bool equipping) {
  SkinManager* collection = Collection();
  if (!collection) return {nullptr, false};
  collection->gameObject().SetActive(true);
  Front(SkinButtonObject(), false);
  engine::GameObject* popup = ObjectOf(collection->equipSkinPopup);
  if (equipping && Shown(popup) && collection->equipSkinPopup->equipButton)
    return {&collection->equipSkinPopup->equipButton->gameObject(), true};
  SkinItem* card = FirstOwnedUnworn(*collection);
  if (!card) {
    // No owned skin left to wear: the way on is to close the collection.
    SetStep(step::kCloseCollection);
    return {nullptr, Show(step::kCloseCollection)};
  }
  // At the equip step without its popup (a restart), the card leads to it again.
  return {&card->gameObject(), !equipping};
}

TutorialManager::Aim TutorialManager::CloseButton() {
  SkinManager* collection = Collection();
  if (!collection) return {nullptr, false};
  collection->gameObject().SetActive(true);
  return {collection->closeButton ? &collection->closeButton->gameObject() : nullptr, true};
}

void TutorialManager::Update() {
  const int current = Tutorial().GetStep();
  if (pendingStep_ >= 0) {
    // The step moved on while its row was waiting, so the old row is dropped rather than shown
    // late over the new one.
    if (current != pendingStep_) {
      pendingStep_ = -1;
    } else if (Show(current)) {
      pendingStep_ = -1;
    }
  }
  // The merge lesson: the second hand glides from the first item to the second, then starts over.
  if (Shown(handObject_2) && dragFrom_ && dragTo_) {
    dragClock_ = std::fmod(dragClock_ + engine().clock.deltaTime, kDragLoopSeconds);
    const float t = dragClock_ / kDragLoopSeconds;
    // Eases at both ends: a quarter of the time covers about 0.16 of the distance, and half the
    // time covers half.
    const float eased = t * t * (3 - 2 * t);
    // Read afresh each frame, so the hand follows slots that move.
    const engine::Vector3 a = dragFrom_->transform.Position();
    const engine::Vector3 b = dragTo_->transform.Position();
    handObject_2->transform.SetPosition(a + (b - a) * eased);
  }
}

// Reached by the timer and, at whatever step the player is, by the skip dialog; saving 19 makes a
// later Active() just hide this object again.
void TutorialManager::OnEnd() {
  gameObject().SetActive(false);
  SetStep(step::kDone);
}

void TutorialManager::OnSkip() {
  // Only asks; nothing is ended until the dialog is confirmed.
  if (warningPopup) warningPopup->ShowDialog();
}

}  // namespace md
