#include "data/enums.h"

namespace md {

const char* Name(PoolType value) {
  switch (value) {
    case PoolType::MeleeFx:
      return "MeleeFx";
  }
  return "";
}

const char* Name(GameTagType value) {
  switch (value) {
    case GameTagType::Player:
      return "Player";
    case GameTagType::Character:
      return "Character";
    case GameTagType::Opponent:
      return "Opponent";
    case GameTagType::Slot:
      return "Slot";
    case GameTagType::Bin:
      return "Bin";
  }
  return "";
}

const char* Name(AnimationType value) {
  switch (value) {
    case AnimationType::Melee:
      return "Melee";
    case AnimationType::Hit:
      return "Hit";
    case AnimationType::HitValue:
      return "HitValue";
    case AnimationType::MeleeValue:
      return "MeleeValue";
    case AnimationType::Ranged:
      return "Ranged";
    case AnimationType::RangedValue:
      return "RangedValue";
    case AnimationType::Lose:
      return "Lose";
  }
  return "";
}

std::string SkinIdName(int skinId) {
  return "Skin_" + std::to_string(skinId);
}

}  // namespace md
