#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/render/draw_command.h"
#include "platform/render/painter.h"
#include "platform/render/pixel_box.h"

namespace engine {

// Keeps the pixels of the last frame and redraws only where this frame differs from it. A frame's
// draws are recorded; at its end each is compared (its parameters and where it lands) with the last
// frame's, in order. The places of draws that came, went or changed are gathered into a few
// rectangles, and every draw that touches a rectangle is played again into the target, cut to it.
// Software drawing pays per pixel, and between fights most of the screen stands still.
//
// The target must keep its pixels between frames (a software renderer's surface). A scaled or
// turned copy is never cut by a rectangle's edge (the target resamples a cut copy differently);
// a draw that showed a stand-in is played again the next frame. Draws that a large opaque box
// covers later in the frame are dropped.
class RetainedPainter final : public Painter {
 public:
  explicit RetainedPainter(Painter& target);

  // `redrawAll`: the kept pixels cannot be trusted (first frame, new size, a screenshot's exact
  // pictures); the whole frame is drawn.
  void BeginFrame(Vector2 viewport, bool redrawAll);
  // Draws what changed into the target.
  void EndFrame();

  // The last frame's redrawn rectangles (one covering everything when it was all drawn).
  std::span<const PixelBox> redrawn() const { return rects_; }
  // Where draws of the last frame showed stand-ins, which the next frame replaces.
  std::span<const PixelBox> standIns() const { return standIns_; }

  void Clear(Color color) override;
  void SetClip(const PixelRect* rect) override;
  void FillRoundedRect(PixelRect rect, float radius, Color color) override;
  void FillCircle(Vector2 center, float radius, Color color) override;
  void FillPolygon(std::span<const Vector2> points, Color color) override;
  void StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                      Color color) override;
  void DrawSprite(const SpriteDraw& sprite) override;
  void DrawText(const TextDraw& text) override;
  void FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) override;

 private:
  struct Command {
    DrawCommand draw;  // its points, while kept, are first and count in points_
    PixelBox bounds;   // where it may touch, inside its clip and the screen
    bool clipped = false;
    PixelBox clip;
    uint32_t first = 0, count = 0;
    uint64_t hash = 0;
    bool played = false;
    DrawNotes notes;  // from the last time it was played
  };
  // What is kept of a frame's draw to compare the next frame with.
  struct Kept {
    uint64_t hash;
    PixelBox bounds;
    DrawNotes notes;
  };

  void Add(const DrawCommand& draw);
  // Drops the draws that an opaque box (snapped to whole pixels) paints over entirely.
  void HideUnder(const PixelRect& box);
  // Draws of this frame matched to the last frame's, in order; the rest mark rectangles.
  void FindChanges();
  void MergeRects();
  // Grows rectangles over scaled copies that they would cut; false when that never settles.
  bool KeepCopiesWhole();
  void Play(Command& command, PixelBox rect);
  void SetTargetClip(const PixelBox* clip);
  PixelBox ClipBox(const PixelRect& rect) const;

  Painter& target_;
  PixelBox screen_;
  bool redrawAll_ = true;
  bool clipped_ = false;
  PixelBox clip_;
  std::vector<Command> commands_;
  std::vector<Vector2> points_;
  std::vector<Kept> kept_;
  std::vector<std::pair<uint64_t, uint32_t>> keptByHash_;  // sorted, to find a draw's match
  std::vector<bool> keptUsed_;
  std::vector<PixelBox> rects_;
  std::vector<PixelBox> standIns_;
  bool targetClipped_ = false;
  PixelBox targetClip_;
};

}  // namespace engine
