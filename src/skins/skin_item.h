#pragma once

#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "skins/skin_info.h"

namespace engine {
class SkeletonGraphic;
}

namespace md {

// One skin card: the fighter in that skin, stars, rarity colours, power, and its marks.
class SkinItem : public engine::Component {
 public:
  SkinInfo skinInfo;
  engine::SkeletonGraphic* skeletonGraphic = nullptr;
  std::vector<engine::GameObject*> stars;
  engine::Text* powerLabel = nullptr;
  std::array<engine::Color, 5> rarityColors{};
  engine::Image* bg = nullptr;
  engine::Image* gradient = nullptr;
  engine::Button* itemButton = nullptr;
  bool isUnlock = false;
  bool isEquiped = false;
  bool isVictory = false;
  engine::GameObject* equipedIcon = nullptr;
  engine::GameObject* LockIcon = nullptr;
  engine::GameObject* UnlockAnim = nullptr;
  bool isNotReacheble = false;

  void Awake() override;
  bool IsUnlock() const { return isUnlock; }
  bool IsEquip() const { return isEquiped; }
  bool IsVictory() const { return isVictory; }
  void Init(const SkinInfo& info);
  void OnUnlockAnim();
  void OnUnlock();
  void OnEquip();
  void UnEquip();
  void OnVictory();
  // Shows, on a card built late, what the collection's operations did to its skin before.
  void ShowMarks(bool unlocked, bool equipped, bool victory);
  // What unlocking, equipping and beating a skin do besides the card's marks: the collection does
  // the same for a card it has not built yet.
  static void CountAndSaveUnlock(int id);
  static void SaveAndWear(const SkinInfo& info);
  static void SaveVictory(int id);
  void OnHitItemButton();
  void OnShowEquipPopup();
  void OnShowUnlockPopup();
};

// Unlocks a beaten skin with a rewarded advertisement (reward 4).
class UnlockSkinPopup : public engine::Component {
 public:
  SkinItem* skinItem = nullptr;
  engine::Button* unlockButton = nullptr;
  engine::Button* closeButton = nullptr;

  void Awake() override;
  void Init(const SkinInfo& info);
  void OnUnlock();
  void OnReward();
  void OnClose();
};

// Equips an owned skin.
class EquipSkin : public engine::Component {
 public:
  SkinInfo skinInfo;
  engine::Button* equipButton = nullptr;
  engine::Button* closeButton = nullptr;

  void Awake() override;
  void Init(const SkinInfo& info);
  void OnEquip();
  void OnCloseClick();
};

// Says that a skin must be beaten before it can be unlocked.
class WanningUnlock : public engine::Component {
 public:
  engine::Button* button = nullptr;

  void Awake() override;
  void Init();
  void OKButton();
};

}  // namespace md
