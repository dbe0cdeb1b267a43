#pragma once

#include "data/database.h"
#include "data/database_json.h"

namespace md {

// Skins Skin_0 ... Skin_69.
constexpr int kSkinCount = 70;

// The board is as large as the default save says; the skin catalogue is fixed.
inline SaveShape SaveShapeOf(const Database& defaults) {
  SaveShape shape;
  shape.boardSize = static_cast<int>(defaults.SkillSlotData.slotDatas.size());
  shape.skinCount = kSkinCount;
  return shape;
}

}  // namespace md
