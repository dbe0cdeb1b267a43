#pragma once

#include <cstdint>

namespace engine {

// The one seedable generator. Same seed, same draws, on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 0x6d657267) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Whole number in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // Real number in [min, maxInclusive].
  float Range(float min, float maxInclusive);
  uint64_t NextU64();

 private:
  uint64_t seed_ = 0;
  uint64_t state_[4] = {};
};

}  // namespace engine
