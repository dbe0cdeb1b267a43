#pragma once

namespace md {

// Selects one number of PlayerInfoData.
enum class TypeDatabase : int {
  Coin = 0,
  MeleeCoin = 1,
  RangedCoin = 2,
  Level = 3,
};

}  // namespace md
