#pragma once

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace engine {
class Animator;
}

namespace md {

class BinManager;
class ButtonFight;
class HeathBar;
class HitFx;
class NofityPanel;
class ResultPanel;
class SettingPanel;
class SkinButton;
class SkinManager;
class SpawnItemButton;
class TutorialManager;
class UnlockSkinPanel;
class WarningPopup;

// The coin counter of the top bar.
class CoinStats : public engine::Component {
 public:
  engine::Text* numberText = nullptr;

  // Plain digits.
  void Init(int value);
  // Counts from the old to the new value over 0.5 s, digits grouped by thousands.
  void SetCoinNumber(int oldValue, int newValue);
};

class GamePlay_TopUi : public engine::Component {
 public:
  CoinStats* coinStats = nullptr;
  engine::Text* levelText = nullptr;
  engine::Text* levelText_2 = nullptr;

  void Init();
};

class GamePlay_MiddleUI : public engine::Component {
 public:
  HeathBar* PlayerHeathBar = nullptr;
  HeathBar* OpponentHeathBar = nullptr;
  engine::GameObject* youWinFx = nullptr;
  engine::GameObject* youLoseFx = nullptr;
  HitFx* hitFx = nullptr;
  BinManager* bin = nullptr;
  ButtonFight* buttonFight = nullptr;
  SkinButton* skinButton = nullptr;
  SpawnItemButton* spawnMeleeBtn = nullptr;
  SpawnItemButton* spawnRangedBtn = nullptr;

  void Init() {}
};

// No part reads it.
class GamePlay_BottomUI : public engine::Component {
 public:
  ButtonFight* buttonFight = nullptr;
  SpawnItemButton* spawnMelee = nullptr;
  SpawnItemButton* spawnRange = nullptr;
};

class GamePlay_PanelContainer : public engine::Component {
 public:
  SkinManager* skinManager = nullptr;
  ResultPanel* resultPanel = nullptr;
  UnlockSkinPanel* unlockSkinPanel = nullptr;
  WarningPopup* warningPopup = nullptr;
  TutorialManager* tutorialManager = nullptr;
  NofityPanel* nofityPanel = nullptr;

  void Init();
};

// Root of the battle screens, with the animation controller of the fight-start ("Battle") and
// closing ("EndGame") transitions.
class GamePlay_UIManager : public engine::Component {
 public:
  SettingPanel* settingPanel = nullptr;
  GamePlay_MiddleUI* gamePlay_MiddleUI = nullptr;
  GamePlay_PanelContainer* gamePlay_PanelContainer = nullptr;
  GamePlay_TopUi* gamePlay_TopUi = nullptr;
  engine::Animator* animatorUI = nullptr;

  void Awake() override;
  void Init();
  // Called by the fight-start transition.
  void OnFightingGameEvent();
  // Called by the screens' animation.
  void PlaySoundKOEvent();
};

class ButtonFight : public engine::Component {
 public:
  engine::Button* btn = nullptr;

  void Awake() override;
  bool IsActive() const { return isActive; }
  void IsActive(bool value);
  void OnFight();

 private:
  bool isActive = false;
};

class ButtonMenu : public engine::Component {
 public:
  engine::Button* button = nullptr;

  void Awake() override;
  void OnClick();
};

// Asks at creation for no vertical sync at 60 frames per second; a window keeps the display's timing
// and paces game time by the clock whatever it asks.
class Fps : public engine::Component {
 public:
  engine::Text* fpsText = nullptr;
  float deltaTime = 0;

  void Awake() override;
};

}  // namespace md
