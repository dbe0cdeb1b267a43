#pragma once

#include "data/enums.h"

namespace md {

// One skin of the catalogue: its id (0-69, named Skin_<id> in the fighter data), stars and health.
struct SkinInfo {
  int id = 0;
  StarRating starRating = StarRating::One;
  int heath = 0;

  // 30 x id x (stars value + 2) + 20.
  static int Health(int id, StarRating stars) { return 30 * id * (static_cast<int>(stars) + 2) + 20; }
};

}  // namespace md
