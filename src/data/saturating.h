#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace md {

// Arithmetic on saved numbers: a save may hold anything a 32-bit number can, so results stop at the
// ends of the range instead of overflowing.
constexpr int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  return Saturate(int64_t{a} + b);
}
constexpr int32_t SaturatingSub(int32_t a, int32_t b) {
  return Saturate(int64_t{a} - b);
}
constexpr int32_t SaturatingMul(int32_t a, int32_t b) {
  return Saturate(int64_t{a} * b);
}

}  // namespace md
