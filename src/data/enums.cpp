/*
 * Turns enumeration values into text by indexing one name table per enumeration through a shared
 * bounds-checked template, and builds skin names from their number.
 */
#include "data/enums.h"

#include <cstddef>

namespace md {
namespace {

// The names in value order; the enumerations count from 0 without gaps.
constexpr const char* kPoolNames[] = {"MeleeFx"};
constexpr const char* kTagNames[] = {"Player", "Character", "Opponent", "Slot", "Bin"};
constexpr const char* kAnimationNames[] = {"Melee",  "Hit",         "HitValue", "MeleeValue",
                                           "Ranged", "RangedValue", "Lose"};
// Bin is 4, so five names are required; adding or losing one stops the build, but swapped names
// would still pass.
static_assert(std::size(kTagNames) == static_cast<std::size_t>(GameTagType::Bin) + 1);
static_assert(std::size(kAnimationNames) == static_cast<std::size_t>(AnimationType::Lose) + 1);

template <class Enum, std::size_t N>
const char* NameIn(const char* const (&names)[N], Enum value) {
  // A negative value wraps to a huge index, so the single comparison below rejects both ends.
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : "";
}

}  // namespace

const char* Name(PoolType value) {
  return NameIn(kPoolNames, value);
}

const char* Name(GameTagType value) {
  return NameIn(kTagNames, value);
}

const char* Name(AnimationType value) {
  return NameIn(kAnimationNames, value);
}

// The number is not range-checked: 70 gives "Skin_70".
std::string SkinIdName(int skinId) {
  return "Skin_" + std::to_string(skinId);
}

}  // namespace md
