#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/pixel_box.h"
#include "platform/render/pixel_fills.h"
#include "platform/render/shape_layer.h"

namespace engine {

// Shapes and fills for a software screen, kept until something else has to draw and then drawn
// in horizontal bands, one band a thread. Every pixel sees the same draws in the same order as
// when drawn one by one, and no draw's result on a pixel depends on where its band starts, so the
// pixels are the same to the bit; only a large batch pays for waking the other threads.
class PixelBatch {
 public:
  // `threads` counts the caller's own; 1 draws everything on the caller.
  explicit PixelBatch(int threads);
  ~PixelBatch();
  PixelBatch(const PixelBatch&) = delete;
  PixelBatch& operator=(const PixelBatch&) = delete;

  // Threads worth drawing on for this machine: a few, leaving the rest to the game and the loads.
  static int ThreadsForThisMachine();

  // The opaque pixels to draw into (`pitch` in pixels), `size` their extent. Drops what is kept.
  void Attach(uint32_t* pixels, int pitch, PixelBox size);

  // Each draw touches only `clip` and the attached size; see ShapeLayer and pixel_fills.
  void Convex(std::span<const Vector2> points, Color color, PixelBox clip, float grow = 0);
  void Stroke(std::span<const Vector2> points, float startWidth, float endWidth, Color color, PixelBox clip);
  void Round(Vector2 centre, Vector2 axisX, Vector2 axisY, const pixel_fills::RoundProfile& profile,
             uint8_t r, uint8_t g, uint8_t b, PixelBox clip);
  void Box(PixelBox box, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);
  // `picture`'s pixel (0, 0) lands on `at`; it is drawn over `box`, inside `clip`. The picture's
  // pixels must stay until the batch is drawn.
  void Picture(PixelBox box, PixelBox clip, const pixel_fills::Picture& picture, uint8_t r, uint8_t g,
               uint8_t b, uint8_t alpha);

  bool empty() const { return ops_.empty(); }
  // Draws everything kept, then forgets it.
  void Run();

  // Pixels of work below which a batch is drawn on the caller alone: waking threads costs more.
  static constexpr int64_t kWorthSharing = 160'000;
  // Rows drawn together (some 400 KB of a tall phone screen's pixels, well inside a core's cache).
  static constexpr int kRowsAtATime = 96;

 private:
  enum class Kind : uint8_t { Convex, Stroke, Round, Box, Picture };
  struct Op {
    Kind kind;
    PixelBox clip;                  // inside the attached size
    PixelBox reach;                 // what the draw may touch, inside its clip
    uint32_t first = 0, count = 0;  // its points, or its opacity table
    Color color;
    float grow = 0, startWidth = 0, endWidth = 0, step = 1;
    Vector2 centre, axisX, axisY;
    uint8_t r = 0, g = 0, b = 0, alpha = 0;
    pixel_fills::Picture picture;
    int pictureX = 0, pictureY = 0;  // where its pixel (0, 0) lands
  };

  Op Start(Kind kind, PixelBox clip, PixelBox reach) const;
  void Keep(const Op& op);
  // Drops the kept draws.
  void Forget();
  void DrawBand(ShapeLayer& layer, int top, int bottom) const;
  void DrawRows(ShapeLayer& layer, int top, int bottom) const;
  // Splits the kept draws' rows into bands of about equal work.
  void SplitRows(int bands);
  void StartThreads();
  void Work(int band, uint32_t seen);

  uint32_t* pixels_ = nullptr;
  int pitch_ = 0;
  PixelBox size_;
  std::vector<Op> ops_;
  std::vector<Vector2> points_;
  std::vector<uint8_t> alphas_;
  PixelBox reach_;  // all draws' reach
  int64_t work_ = 0;
  std::vector<int64_t> rowWork_;
  std::vector<int> bandTops_;  // band i: rows [bandTops_[i], bandTops_[i + 1])
  ShapeLayer ownLayer_;

  int threads_;
  std::vector<std::thread> workers_;
  std::vector<ShapeLayer> layers_;  // one a worker
  std::atomic<uint32_t> generation_{0};
  std::atomic<int> remaining_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace engine
