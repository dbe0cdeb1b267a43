#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace md {

class Slot;
enum class SkillType : int;

// The tutorial's steps, saved as TutorialData.step: a new save starts at kBuyMelee and the guided
// battles end at kDone.
namespace tutorial_step {
constexpr int kBuyMelee = 0;
constexpr int kBuyRanged = 1;
constexpr int kFirstFight = 2;
constexpr int kFirstMelee = 3;
constexpr int kWaitAttack = 4;
constexpr int kOpponentAttacks = 5;
constexpr int kAnswerRanged = 6;
constexpr int kResume = 7;
constexpr int kFinishFight = 8;
constexpr int kBuySecondMelee = 9;
constexpr int kMerge = 10;
constexpr int kSecondFight = 11;
constexpr int kImmune = 12;
constexpr int kFreeSkin = 13;
constexpr int kSkinButton = 14;
constexpr int kSkinCard = 15;
constexpr int kEquip = 16;
constexpr int kCloseCollection = 17;
constexpr int kHealthBar = 18;
constexpr int kDone = 19;
}  // namespace tutorial_step

// The dialog that confirms skipping the tutorial.
class WarnningTutorial : public engine::Component {
 public:
  engine::Button* confirm = nullptr;
  engine::Button* cance = nullptr;

  void Awake() override;
  void ShowDialog();
  void DisableDialog();
  void DoIt();
  void OnCance();
};

// Leads a new player through the first two battles and the skin collection: a dimmed screen with
// the control to use brought in front of it and a hand pointing at it. Active() shows the saved
// step; the screens whose controls the player uses advance the step.
class TutorialManager : public engine::Component {
 public:
  engine::GameObject* handObject = nullptr;    // placed on the control to use
  engine::GameObject* handObject_2 = nullptr;  // shows the drag of the merge step
  engine::GameObject* bg = nullptr;            // the dim behind the controls in front
  engine::GameObject* bubble = nullptr;        // the last step's message
  engine::Button* skipTutorial = nullptr;
  WarnningTutorial* warningPopup = nullptr;
  std::vector<Slot*> slots;  // the merge step's two slots

  void Awake() override;
  void Update() override;

  void Active();
  void SetActiveAll(bool state);
  void OnEnd();
  void OnSkip();

  // What a player is shown to do now, for autoplay and tests: the control the hand points at (null
  // when the hand is hidden), and for the merge step the drag the second hand loops (both null
  // when there is no drag to show).
  engine::GameObject* handTarget() const;
  engine::GameObject* dragFrom() const;
  engine::GameObject* dragTo() const;

 private:
  struct Aim;
  struct StepRow;
  enum class Look;
  using Effect = void (TutorialManager::*)();
  using Finder = Aim (TutorialManager::*)();

  static const StepRow& RowOf(int step);
  // Shows the row of `step`; false when its target is missing (the row is retried each frame).
  bool Show(int step);
  void ShowLook(Look look);
  void PutHandOn(engine::GameObject& target);
  void ShowDim(bool state);
  engine::Routine Later(float seconds, Effect then);

  // What the rows do besides showing.
  void MarkFirstSession();
  void HoldOpponent();
  void OpponentSwings();
  void HoldSwing();
  void ResumeOpponent();
  void PutSlotsBack();
  void MakePlayerImmune();
  void ShowHealthBar();
  void EndLesson();
  void Hide();

  // Where the hand goes when the step's control has to be found.
  Aim MeleeItem();
  Aim RangedItem();
  Aim ItemToTap(SkillType kind);
  Aim MergeDrag();
  Aim UnlockButton();
  Aim SkinCard();
  Aim EquipButton();
  Aim OwnedCard(bool equipping);
  Aim CloseButton();

  engine::WeakObject handTarget_;
  engine::WeakObject dragFrom_, dragTo_;
  int pendingStep_ = -1;  // a step whose target was missing, shown again once it turns up
  float dragClock_ = 0;
};

}  // namespace md
