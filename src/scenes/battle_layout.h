#pragma once

#include "combat/camera_controler.h"
#include "platform/core/math.h"

namespace md::scenes {

// Where the battle's pieces sit. World: feet on y = 0, the fighters 4.4 units apart, their centre
// points (which the camera frames) about 1.6 above the feet.
namespace battle {
constexpr engine::Vector3 kPlayerPosition{-2.2f, 0, 0};
constexpr engine::Vector3 kOpponentPosition{2.2f, 0, 0};
constexpr float kCenterHeight = 1.6f;

// The camera frames the two centres with a size of their distance + 2; it starts there, so the
// fight opens without a swoop.
constexpr float kFramingSize = (kOpponentPosition.x - kPlayerPosition.x) + 2;
constexpr engine::Vector3 kCameraPosition{(kPlayerPosition.x + kOpponentPosition.x) / 2, kCenterHeight, -10};
// The board covers the lower half of the screen: the framed point shows this far (a fraction of
// the screen height) above the middle, so the fighters stand in the upper half.
constexpr float kLensShift = 0.2f;

// The stage picture (9:16 art; floor tiles from 57% to 69% down, floor line at 65%) hangs from the
// camera: scaled with the camera size (scale 1 at size 12.4) it keeps its size on screen, and it
// drifts against the camera's x, slower than the fighters. It is this much larger than the view, so
// that the drift of a fight pushed to one side still leaves the view covered.
constexpr float kStageFullSize = CameraControler::kBackgroundFullSize;
constexpr float kStageOverView = 1.53f;
constexpr engine::Vector2 kStageSize{kStageOverView * 2 * kStageFullSize * 9 / 16,
                                     kStageOverView * 2 * kStageFullSize};
constexpr float kFramingStageScale = kFramingSize / kStageFullSize;
// Of the stage art's 1080 x 1920 units, views show only the part from here to the right and bottom
// edges (played fights reach about 150 units from the left and 400 from the top; the rare close-up
// beyond, right after a tight framing, grows the picture a little to stay covered): the scene draws,
// and so rasterises, only this part.
constexpr int kStageArtWidth = 1080, kStageArtHeight = 1920;
constexpr int kStageShownLeft = 120, kStageShownTop = 380;
constexpr engine::Vector2 kStageShownSize{
    kStageSize.x * static_cast<float>(kStageArtWidth - kStageShownLeft) / kStageArtWidth,
    kStageSize.y* static_cast<float>(kStageArtHeight - kStageShownTop) / kStageArtHeight};
// The plain stage of low graphics pictures the art's rows from the horizon's band to the floor
// tiles' end; above them the camera's clear colour is the sky, below them a flat fill.
constexpr int kStagePlainTop = 950, kStagePlainBottom = 1325;
// How far down the shown part an art row lies, as a share of its height.
constexpr float StageShownShare(int row) {
  return static_cast<float>(row - kStageShownTop) / static_cast<float>(kStageArtHeight - kStageShownTop);
}
// Where the shown part's centre sits from the whole picture's (y up).
constexpr engine::Vector2 kStageShownOffset{(kStageSize.x - kStageShownSize.x) / 2,
                                            -(kStageSize.y - kStageShownSize.y) / 2};
// The fighters grow on screen as the camera closes in and their feet move down the art. At the
// framing size they stand this far down it, a little behind the floor line, so that they stay on the
// tiles over the zooms of a fight.
constexpr float kFeetOnStage = 0.59f;
// The height of the background's parent over the camera: it holds the vertical placement, the
// camera sets the rest.
constexpr float kStageHeight = (kFeetOnStage - 0.5f) * kStageSize.y * kFramingStageScale - kCenterHeight;

// The health bars' lower edge, as a fraction of the screen height from the bottom (the bars sit at
// 700 on the canvas, 70 high).
constexpr float kHealthBarsBottom = (960.0f + 700 - 35) / 1920;

// The lowest the fighters' feet go in the framing (a fraction of the screen height from the bottom):
// a little above the board's backing, whose top is at -120 on the canvas.
constexpr float kFeetLowest = (960.0f - 120 + 40) / 1920;

// The hit counter's middle on the canvas: over the fighters' feet, just above the board.
constexpr float kHitCounterY = 40;

// The ad banner covers the canvas below this line (150 of its 1920 units); no control goes there.
constexpr float kBannerTop = -810;
// The row of the fight, skin and menu buttons, just above the board.
constexpr float kButtonRowY = -35;
}  // namespace battle

}  // namespace md::scenes
