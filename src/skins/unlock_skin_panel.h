#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "skins/skin_info.h"

namespace engine {
class Animator;
}

namespace md {

class SkinItem;

// The equip offer after a level reward unlock.
class EquipSkinOnUnlock : public engine::Component {
 public:
  SkinInfo skinInfo;
  engine::Button* unlockButton = nullptr;
  engine::Button* closeButton = nullptr;

  void Awake() override;
  void Init(const SkinInfo& info);
  void OnEquip();
  void OnClose();

 private:
  // Either button leaves the scene; after one of them neither may act again.
  void Lock();
};

// The skin of the opponent just beaten, offered after a won fight (reward 3).
class UnlockSkinPanel : public engine::Component {
 public:
  SkinItem* skinItem = nullptr;
  engine::Button* unlockBtn = nullptr;
  engine::Button* laterBtn = nullptr;
  EquipSkinOnUnlock* equipSkinOnUnlock = nullptr;
  engine::Animator* anim = nullptr;  // on the panel's own object; "Unlock" plays the unlock

  void Awake() override;
  void OnEnable() override;
  void Init(const SkinInfo& info);
  void OnUnlockClick();
  void OnReward();
  engine::Routine DelayUnlock();
  void OnLaterClick();
};

// The looks of the unlock, run by the panel animator's events: the card punches out of a white flash,
// the lock flies off, light rays flare and spin behind the card, sparkles burst, a stamp lands.
class UnlockSkinFx : public engine::Component {
 public:
  engine::GameObject* card = nullptr;
  engine::Image* rays = nullptr;
  std::vector<std::string> rayFrames;  // the rays turned a step further in each picture
  engine::Image* flash = nullptr;
  engine::Image* flyingLock = nullptr;
  std::vector<engine::Image*> sparkles;
  engine::GameObject* unlockedStamp = nullptr;

  void Awake() override;
  void OnEnable() override;
  void Punch();
  void FlareRays();
  void BurstSparkles();
  void Stamp();

 private:
  // Turns the rays by cycling their pictures, one turn of the pattern every `seconds`.
  void Spin(float seconds);
};

}  // namespace md
