#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace md {

class BackgoundControler;
class CameraControler;
class Character;
class GamePlay_MiddleUI;
class GamePlay_PanelContainer;
class GamePlay_TopUi;
class GamePlay_UIManager;
class PrefabsManager;
class SkillManager;
class SkillSlotManager;
class TutorialManager;

// The battle scene's controller: prepares the fight, holds the fighting and end flags, runs the
// end-of-fight sequence and leaves by reloading the battle scene.
class GameManager : public engine::Component {
 public:
  static inline GameManager* instance = nullptr;

  GamePlay_UIManager* gamePlayUIManager = nullptr;
  Character* mainPlayer = nullptr;
  Character* mainOpponent = nullptr;
  CameraControler* cameraControler = nullptr;
  PrefabsManager* prefabsManager = nullptr;
  BackgoundControler* backgoundControler = nullptr;
  SkillManager* skillManager = nullptr;
  SkillSlotManager* skillSlotManager = nullptr;

  // The battle's screens. The scene builder checks the wiring once (CheckBattleWiring), so
  // these never fail afterwards.
  GamePlay_UIManager& Ui() const { return *gamePlayUIManager; }
  GamePlay_MiddleUI& Middle() const;
  GamePlay_TopUi& Top() const;
  GamePlay_PanelContainer& Panels() const;
  TutorialManager& Tutorial() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnChangeFighting(bool isfightingValue);
  bool IsFighting() const { return isfighting; }
  void OnChangeEndGame(bool state) { isEndGame = state; }
  bool IsEndGame() const { return isEndGame; }
  // How the fight that ended went (meaningful once IsEndGame).
  bool IsVictory() const { return isVictory_; }
  void OnEndGame(bool isVictory);
  void LoadScene(int value);

  engine::Routine DelayShowTutorial();
  engine::Routine DelayLoadScene(int value);
  engine::Routine EndGameScorotine(bool isVictory);

  // ((melee price + ranged price) / 2) x 5.
  static int Payout(int meleePrice, int rangedPrice);

 private:
  bool isfighting = false;
  bool isEndGame = false;
  bool isVictory_ = false;
};

}  // namespace md
