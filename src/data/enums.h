#pragma once

#include <string>

namespace md {

// Shared enumerations; several are used by the text of their value names.

// clang-format off
enum class PoolType : int { MeleeFx = 0 };
enum class BotType : int { Bot_1 = 0, Bot_2 = 1 };
enum class CharType : int { Player = 0, Bot = 1 };
enum class SlotState : int { Empty = 0, Full = 1, Grab = 2 };
enum class SkillType : int { Melee = 0, Ranged = 1 };
enum class GameTagType : int { Player = 0, Character = 1, Opponent = 2, Slot = 3, Bin = 4 };
enum class SkillBoneType : int { Skill1 = 0, Skill2 = 1, Skill3 = 2, Hand_L = 3, Hand_R = 4, Feet_L = 5, Feet_R = 6, Center = 7 };
enum class AnimationType : int { Melee = 0, Hit = 1, HitValue = 2, MeleeValue = 3, Ranged = 4, RangedValue = 5, Lose = 6 };
enum class StarRating : int { One = 0, Two = 1, Three = 2, Four = 3, Five = 4 };
// clang-format on

// Value names, as the scene tags, animation parameters and pool keys use them.
const char* Name(PoolType value);
const char* Name(GameTagType value);
const char* Name(AnimationType value);
// "Skin_0" ... "Skin_69": the skin's name in the fighters' animation data.
std::string SkinIdName(int skinId);

}  // namespace md
