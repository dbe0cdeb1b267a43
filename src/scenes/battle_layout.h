#pragma once

#include "platform/core/math.h"

namespace md::scenes {

// Where the battle's pieces sit. World: feet on y = 0, the fighters 4.4 units apart; the camera
// shows 12 units of height, so the fighters stand in the upper half above the board.
namespace battle {
constexpr float kCameraSize = 6;
constexpr engine::Vector3 kCameraPosition{0, -0.94f, -10};
constexpr engine::Vector3 kPlayerPosition{-2.2f, 0, 0};
constexpr engine::Vector3 kOpponentPosition{2.2f, 0, 0};
// The stage picture: its floor line (65% down the art) lies on y = 0.
constexpr engine::Vector2 kStageSize{8.8f, 15.6f};
constexpr engine::Vector3 kStagePosition{0, 2.36f, 0};
}  // namespace battle

}  // namespace md::scenes
