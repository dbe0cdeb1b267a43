#include "tutorial/tutorial_manager.h"

#include <cmath>
#include <numbers>

#include "app/hub_services.h"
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

TutorialData& Tutorial() {
  return DatabaseControler::instance->Database.TutorialData;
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

bool Shown(const engine::GameObject* object) {
  return object && object->ActiveInHierarchy();
}

// The first full slot (board order) holding an item of `type`, optionally of one level only.
Slot* FirstSlot(SkillType type, int level = -1, const Slot* after = nullptr) {
  SkillSlotManager* board = Board();
  if (!board) return nullptr;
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

void TutorialManager::SetActiveAll(bool state) {
  if (handObject) handObject->SetActive(state);
  ShowDim(state);
}

// The skip button stays at every step, the timed ones without a dim too, until the last message.
void TutorialManager::ShowDim(bool state) {
  if (bg) bg->SetActive(state);
  if (skipTutorial) skipTutorial->gameObject().SetActive(Tutorial().GetStep() < step::kHealthBar);
}

void TutorialManager::PutHandOn(engine::GameObject& target) {
  Front(&target, true);
  handTarget_ = &target;
  if (handObject) handObject->transform.SetPosition(target.transform.Position());
}

engine::GameObject* TutorialManager::handTarget() const {
  return Shown(handObject) && Shown(handTarget_.Get()) ? handTarget_.Get() : nullptr;
}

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
    if (FirebaseManager* analytics = DatabaseControler::instance->firebaseManager)
      analytics->SendEventStep(current + 1, "TT");
}

bool TutorialManager::Show(int row) {
  GameManager* game = GameManager::instance;
  Character* opponent = game ? game->mainOpponent : nullptr;
  switch (row) {
    case step::kBuyMelee:
      if (FirebaseManager* analytics = DatabaseControler::instance->firebaseManager)
        analytics->fristSession = true;
      SetActiveAll(true);
      if (engine::GameObject* button = MeleeButton()) PutHandOn(*button);
      return true;
    case step::kBuyRanged:
      SetActiveAll(true);
      Front(MeleeButton(), false);
      if (engine::GameObject* button = RangedButton()) PutHandOn(*button);
      return true;
    case step::kFirstFight:
      SetActiveAll(true);
      Front(RangedButton(), false);
      if (engine::GameObject* button = FightButton()) PutHandOn(*button);
      return true;
    case step::kFirstMelee:
    case step::kAnswerRanged:
    case step::kFinishFight: {
      SetActiveAll(true);
      if (row == step::kFirstMelee)
        if (auto* bot = opponent ? opponent->gameObject().GetComponent<BotControler>() : nullptr)
          bot->isActive = false;
      if (!game || !game->IsFighting()) {
        // Resumed before the fight: items wake only in a fight, so the way on is to start it.
        if (engine::GameObject* button = FightButton()) PutHandOn(*button);
        return false;
      }
      Front(FightButton(), false);
      const SkillType kind = row == step::kAnswerRanged ? SkillType::Ranged : SkillType::Melee;
      if (Slot* slot = FirstSlot(kind)) {
        Front(kind == SkillType::Melee ? MeleeButton() : RangedButton(), false);
        PutHandOn(slot->gameObject());
        return true;
      }
      // Nothing to tap: the way on is to buy one.
      if (engine::GameObject* button = kind == SkillType::Melee ? MeleeButton() : RangedButton())
        PutHandOn(*button);
      return false;
    }
    case step::kWaitAttack:
      SetActiveAll(false);
      SetStep(step::kOpponentAttacks);
      ActiveDelay(2);
      return true;
    case step::kOpponentAttacks:
      SetActiveAll(false);
      if (opponent && game->skillManager && !game->skillManager->skillMeleeLists.empty())
        opponent->MeleeAttack(game->skillManager->skillMeleeLists.front().get());
      DelayStep_5();
      return true;
    case step::kResume:
      SetActiveAll(false);
      if (opponent) opponent->AnimatorSpeed(1);
      SetStep(step::kFinishFight);
      ActiveDelay(1);
      return true;
    case step::kBuySecondMelee:
      SetActiveAll(true);
      if (engine::GameObject* button = MeleeButton()) PutHandOn(*button);
      return true;
    case step::kMerge:
      ShowMerge();
      return dragFrom_ && dragTo_;
    case step::kSecondFight:
      if (handObject_2) handObject_2->SetActive(false);
      for (Slot* slot : slots)
        if (slot) Front(&slot->gameObject(), false);
      slots.clear();
      SetActiveAll(true);
      if (engine::GameObject* button = FightButton()) PutHandOn(*button);
      return true;
    case step::kImmune:
      SetActiveAll(false);
      if (game && game->mainPlayer) game->mainPlayer->IsNotReciveDame(true);
      return true;
    case step::kFreeSkin: {
      GamePlay_PanelContainer* panels = BattlePanels();
      UnlockSkinPanel* panel = panels ? panels->unlockSkinPanel : nullptr;
      Front(FightButton(), false);
      if (!panel || !panel->unlockBtn || !Shown(&panel->gameObject())) {
        // Resumed before the reward panel: let the player win it first.
        SetActiveAll(false);
        return false;
      }
      SetActiveAll(true);
      PutHandOn(panel->unlockBtn->gameObject());
      return true;
    }
    case step::kSkinButton:
      SetActiveAll(true);
      if (engine::GameObject* button = SkinButtonObject()) PutHandOn(*button);
      return true;
    case step::kSkinCard:
    case step::kEquip: {
      SetActiveAll(true);
      SkinManager* collection = Collection();
      if (!collection) return false;
      collection->gameObject().SetActive(true);
      Front(SkinButtonObject(), false);
      engine::GameObject* popup = ObjectOf(collection->equipSkinPopup);
      if (row == step::kEquip && Shown(popup) && collection->equipSkinPopup->equipButton) {
        PutHandOn(collection->equipSkinPopup->equipButton->gameObject());
        return true;
      }
      SkinItem* card = FirstOwnedUnworn(*collection);
      if (!card) {
        // No owned skin left to wear: the way on is to close the collection.
        SetStep(step::kCloseCollection);
        return Show(step::kCloseCollection);
      }
      PutHandOn(card->gameObject());
      // At the equip step without its popup (a restart), the card leads to it again.
      return row == step::kSkinCard;
    }
    case step::kCloseCollection: {
      SetActiveAll(true);
      SkinManager* collection = Collection();
      if (!collection) return false;
      collection->gameObject().SetActive(true);
      if (collection->closeButton) PutHandOn(collection->closeButton->gameObject());
      return true;
    }
    case step::kHealthBar: {
      if (handObject) handObject->SetActive(false);
      ShowDim(true);
      GamePlay_MiddleUI* middle = Middle();
      Front(middle ? ObjectOf(middle->PlayerHeathBar) : nullptr, true);
      if (bubble) bubble->SetActive(true);
      CompleteTutorial();
      return true;
    }
    case step::kDone:
      gameObject().SetActive(false);
      return true;
    default:
      return true;
  }
}

void TutorialManager::ShowMerge() {
  Front(MeleeButton(), false);
  ShowDim(true);
  if (handObject) handObject->SetActive(false);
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
    if (engine::GameObject* button = MeleeButton()) {
      if (handObject) handObject->SetActive(true);
      PutHandOn(*button);
    }
    return;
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
}

void TutorialManager::Update() {
  const int current = Tutorial().GetStep();
  if (pendingStep_ >= 0) {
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
    const float eased = t * t * (3 - 2 * t);
    const engine::Vector3 a = dragFrom_->transform.Position();
    const engine::Vector3 b = dragTo_->transform.Position();
    handObject_2->transform.SetPosition(a + (b - a) * eased);
  }
}

void TutorialManager::ActiveDelay(float time) {
  StartRoutine(Delay(time));
}

engine::Routine TutorialManager::Delay(float time) {
  co_await engine::WaitForSeconds{time};
  Active();
}

void TutorialManager::DelayStep_5() {
  StartRoutine(StepFiveLater());
}

engine::Routine TutorialManager::StepFiveLater() {
  co_await engine::WaitForSeconds{kSwingHeldAt};
  SetStep(step::kAnswerRanged);
  if (GameManager* game = GameManager::instance; game && game->mainOpponent)
    game->mainOpponent->AnimatorSpeed(kSlowMotion);
  Active();
}

void TutorialManager::CompleteTutorial() {
  StartRoutine(EndLater());
}

engine::Routine TutorialManager::EndLater() {
  co_await engine::WaitForSeconds{3};
  GamePlay_MiddleUI* middle = Middle();
  Front(middle ? ObjectOf(middle->PlayerHeathBar) : nullptr, false);
  OnEnd();
}

void TutorialManager::OnEnd() {
  gameObject().SetActive(false);
  SetStep(step::kDone);
}

void TutorialManager::OnSkip() {
  if (warningPopup) warningPopup->ShowDialog();
}

}  // namespace md
