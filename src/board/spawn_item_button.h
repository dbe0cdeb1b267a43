#pragma once

#include "data/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

// Buys a level-0 item of its type: shows the price and whether the coins cover it.
class SpawnItemButton : public engine::Component {
 public:
  SkillType type = SkillType::Melee;
  engine::Text* coinText = nullptr;
  int valueDemo = 0;
  engine::GameObject* moneyObject = nullptr;
  engine::GameObject* adsObject = nullptr;

  void Awake() override;
  bool IsActived() const { return isActived; }
  void IsActived(bool value);
  void Init();
  void CheckEnoughMoney();
  void OnClick();
  void SpawnSkill(int id);
  void OnSpawnDemo() { SpawnSkill(valueDemo); }
  void OveriderCoinText(int coin);

 private:
  int Price() const;

  engine::Button* btn = nullptr;
  bool isActived = false;
};

}  // namespace md
