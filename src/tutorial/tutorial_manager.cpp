#include "tutorial/tutorial_manager.h"

namespace md {

void WarnningTutorial::Awake() {}
void WarnningTutorial::ShowDialog() {}
void WarnningTutorial::DisableDialog() {}
void WarnningTutorial::DoIt() {}
void WarnningTutorial::OnCance() {}

void TutorialManager::Awake() {}
void TutorialManager::Update() {}
void TutorialManager::Active() {}
void TutorialManager::ActiveDelay(float) {}
void TutorialManager::DelayStep_5() {}
void TutorialManager::SetActiveAll(bool) {}
void TutorialManager::CompleteTutorial() {}
void TutorialManager::OnEnd() {}
void TutorialManager::OnSkip() {}
engine::GameObject* TutorialManager::handTarget() const {
  return nullptr;
}
engine::GameObject* TutorialManager::dragFrom() const {
  return nullptr;
}
engine::GameObject* TutorialManager::dragTo() const {
  return nullptr;
}

}  // namespace md
