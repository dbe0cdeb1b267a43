/*
 * Collects draws as small records and later paints them, in order, onto an attached pixel buffer.
 * Each adding call works out a clipped reach, copies its points or opacity table into shared
 * arrays and files the record through Keep, which also sums the work. Run then either paints all
 * rows on the caller or cuts them into bands of similar work, one for the caller and one for each
 * worker. Nothing locks the shared lists: workers read them only between the bump of generation_
 * and their own decrement of remaining_, so they must not change in that time.
 */
#include "platform/render/pixel_batch.h"

#include <algorithm>
#include <cmath>

#ifdef __linux__
#include <pthread.h>
#endif

#include "platform/render/draw_command.h"

namespace engine {
namespace {

int64_t Area(PixelBox box) {
  // Widened before multiplying: 65536 by 65536 would overflow an int.
  return box.Empty() ? 0 : static_cast<int64_t>(box.width) * box.height;
}

}  // namespace

PixelBatch::PixelBatch(int threads) : threads_(std::max(1, threads)) {
  // Room for a busy fight's frame, so that drawing one allocates nothing.
  ops_.reserve(2048);
  points_.reserve(32768);
  alphas_.reserve(pixel_fills::RoundProfile::kRoomForReach * 8 * 8);  // a few large glows' tables
  rowWork_.reserve(4096);
  bandTops_.reserve(static_cast<size_t>(threads_) + 1);
}

PixelBatch::~PixelBatch() {
  // Set before the bump, so that a worker woken by it sees the flag and returns instead of
  // drawing.
  stopping_ = true;
  generation_.fetch_add(1);
  generation_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

int PixelBatch::ThreadsForThisMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  // The library reports 0 cores when it cannot tell, which becomes 1 here; 16 cores become 4.
  return static_cast<int>(std::clamp(cores, 1u, 4u));
}

void PixelBatch::Attach(uint32_t* pixels, int pitch, PixelBox size) {
  pixels_ = pixels;
  pitch_ = pitch;
  size_ = size;
  // Kept draws were clipped to the former size, so they cannot be played on the new pixels.
  Forget();
}

void PixelBatch::Forget() {
  ops_.clear();
  points_.clear();
  alphas_.clear();
  reach_ = {};
  work_ = 0;
}

// The clip and the reach stay separate: DrawRows cuts the pixels by the clip, while the reach
// picks the rows a draw takes part in and measures its work.
PixelBatch::Op PixelBatch::Start(Kind kind, PixelBox clip, PixelBox reach) const {
  Op op;
  op.kind = kind;
  op.clip = Intersection(clip, size_);
  op.reach = Intersection(op.clip, reach);
  return op;
}

void PixelBatch::Keep(const Op& op) {
  if (!pixels_ || op.reach.Empty()) return;
  ops_.push_back(op);
  reach_ = reach_.Empty() ? op.reach : Union(reach_, op.reach);
  work_ += Area(op.reach);
}

void PixelBatch::Convex(std::span<const Vector2> points, Color color, PixelBox clip, float grow) {
  if (points.size() < 3 || color.a <= 0) return;
  Op op = Start(Kind::Convex, clip, ConvexReach(points, grow));
  // Leaves before the points are copied, since Keep would drop the record and leave them without
  // an owner.
  if (op.reach.Empty()) return;
  // An index rather than a pointer, because points_ may move as it grows.
  op.first = static_cast<uint32_t>(points_.size());
  op.count = static_cast<uint32_t>(points.size());
  op.color = color;
  op.grow = grow;
  points_.insert(points_.end(), points.begin(), points.end());
  Keep(op);
}

void PixelBatch::Stroke(std::span<const Vector2> points, float startWidth, float endWidth, Color color,
                        PixelBox clip) {
  if (points.size() < 2 || color.a <= 0) return;
  Op op = Start(Kind::Stroke, clip, StrokeReach(points, startWidth, endWidth));
  if (op.reach.Empty()) return;
  op.first = static_cast<uint32_t>(points_.size());
  op.count = static_cast<uint32_t>(points.size());
  op.color = color;
  op.startWidth = startWidth;
  op.endWidth = endWidth;
  points_.insert(points_.end(), points.begin(), points.end());
  Keep(op);
}

void PixelBatch::Round(Vector2 centre, Vector2 axisX, Vector2 axisY, const pixel_fills::RoundProfile& profile,
                       uint8_t r, uint8_t g, uint8_t b, PixelBox clip) {
  const float reach = pixel_fills::RoundReach(axisX, axisY, profile.alpha.size(), profile.step);
  // Zero for an axis without length or a table of fewer than two entries.
  if (reach <= 0) return;
  Op op = Start(Kind::Round, clip, RoundReachBox(centre, reach));
  if (op.reach.Empty()) return;
  op.first = static_cast<uint32_t>(alphas_.size());
  op.count = static_cast<uint32_t>(profile.alpha.size());
  op.step = profile.step;
  op.centre = centre;
  op.axisX = axisX;
  op.axisY = axisY;
  op.r = r;
  op.g = g;
  op.b = b;
  alphas_.insert(alphas_.end(), profile.alpha.begin(), profile.alpha.end());
  Keep(op);
}

void PixelBatch::Box(PixelBox box, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  if (alpha == 0) return;
  Op op = Start(Kind::Box, box, box);
  op.r = r;
  op.g = g;
  op.b = b;
  op.alpha = alpha;
  Keep(op);
}

void PixelBatch::Picture(PixelBox box, PixelBox clip, const pixel_fills::Picture& picture, uint8_t r,
                         uint8_t g, uint8_t b, uint8_t alpha) {
  // The box goes into the clip too, because DrawRows cuts by the clip alone: a wider one would
  // read outside the picture.
  Op op = Start(Kind::Picture, Intersection(clip, box), box);
  op.picture = picture;
  op.pictureX = box.x;
  op.pictureY = box.y;
  op.r = r;
  op.g = g;
  op.b = b;
  op.alpha = alpha;
  Keep(op);
}

void PixelBatch::DrawBand(ShapeLayer& layer, int top, int bottom) const {
  // A few rows at a time, every draw over them before the next: the rows stay in the core's cache
  // while a stack of translucent shapes is blended into them.
  for (int from = top; from < bottom; from += kRowsAtATime)
    DrawRows(layer, from, std::min(bottom, from + kRowsAtATime));
  layer.Detach();
}

void PixelBatch::DrawRows(ShapeLayer& layer, int top, int bottom) const {
  const PixelBox band{size_.x, top, size_.width, bottom - top};
  for (const Op& op : ops_) {
    // Rows are half open: a draw ending at row 96 has no part in a strip starting at 96.
    if (op.reach.y >= bottom || op.reach.bottom() <= top) continue;
    const PixelBox box = Intersection(op.clip, band);
    if (box.Empty()) continue;
    switch (op.kind) {
      case Kind::Convex:
        layer.Attach(pixels_, pitch_, box);
        layer.FillConvex(std::span(points_).subspan(op.first, op.count), op.color, {}, op.grow);
        break;
      case Kind::Stroke:
        layer.Attach(pixels_, pitch_, box);
        layer.StrokePolyline(std::span(points_).subspan(op.first, op.count), op.startWidth, op.endWidth,
                             op.color);
        break;
      case Kind::Round:
        pixel_fills::BlendRound(pixels_, pitch_, box, op.centre, op.axisX, op.axisY,
                                std::span(alphas_).subspan(op.first, op.count), op.step, op.r, op.g, op.b);
        break;
      case Kind::Box:
        pixel_fills::BlendBox(pixels_, pitch_, box, op.r, op.g, op.b, op.alpha);
        break;
      case Kind::Picture: {
        pixel_fills::Picture part = op.picture;
        // Moves the source to the strip's first pixel. A picture landing at row 90 and drawn from
        // row 96 starts 6 of its own rows down. The clip lies inside the picture's box, so neither
        // offset is negative.
        part.pixels += static_cast<ptrdiff_t>(box.y - op.pictureY) * part.pitch + (box.x - op.pictureX);
        pixel_fills::BlendPicture(pixels_, pitch_, box, part, op.r, op.g, op.b, op.alpha);
        break;
      }
    }
  }
}

void PixelBatch::SplitRows(int bands) {
  const int top = reach_.y, rows = reach_.height;
  // One slot more than there are rows, for the closing difference of a draw that reaches the last
  // one.
  rowWork_.assign(static_cast<size_t>(rows) + 1, 0);
  for (const Op& op : ops_) {  // each draw's width over its rows, as differences
    rowWork_[static_cast<size_t>(op.reach.y - top)] += op.reach.width;
    rowWork_[static_cast<size_t>(op.reach.bottom() - top)] -= op.reach.width;
  }
  // Bands that get no start of their own begin at the bottom and stay empty.
  bandTops_.assign(static_cast<size_t>(bands) + 1, reach_.bottom());
  bandTops_[0] = top;
  int64_t width = 0, done = 0;
  int band = 1;
  for (int y = 0; y < rows && band < bands; ++y) {
    width += rowWork_[static_cast<size_t>(y)];
    // A band closes after the row where the running sum reaches its share. Ten rows of width 100
    // in 4 bands make 1000 of work, with shares at 250, 500 and 750, so the bands start at rows 0,
    // 3, 5 and 8. One heavy row may close several bands at once, leaving some empty.
    done += width;
    while (band < bands && done * bands >= work_ * band) bandTops_[static_cast<size_t>(band++)] = top + y + 1;
  }
}

void PixelBatch::StartThreads() {
  layers_.resize(static_cast<size_t>(threads_ - 1));
  // Read before any worker exists and before Run's bump, so a worker that starts late still finds
  // the number changed and does not sleep through its first batch.
  const uint32_t seen = generation_.load();
  for (int band = 1; band < threads_; ++band) workers_.emplace_back([this, band, seen] { Work(band, seen); });
}

void PixelBatch::Work(int band, uint32_t seen) {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "md-draw");  // told apart in profiles and debuggers
#endif
  for (;;) {
    generation_.wait(seen);
    seen = generation_.load();
    if (stopping_) return;
    // Band 0 is the caller's, so worker 1 uses the first of layers_.
    DrawBand(layers_[static_cast<size_t>(band - 1)], bandTops_[static_cast<size_t>(band)],
             bandTops_[static_cast<size_t>(band) + 1]);
    // The value before the subtraction is 1 only for the last worker to finish, which wakes the
    // caller.
    if (remaining_.fetch_sub(1) == 1) remaining_.notify_one();
  }
}

void PixelBatch::Run() {
  if (ops_.empty()) return;
  if (threads_ == 1 || work_ < kWorthSharing) {
    DrawBand(ownLayer_, reach_.y, reach_.bottom());
  } else {
    if (workers_.empty()) StartThreads();
    SplitRows(threads_);
    // The bands and this count must be in place before the bump: a quick worker could otherwise
    // read old bands or count down too early.
    remaining_ = threads_ - 1;
    generation_.fetch_add(1);
    generation_.notify_all();
    DrawBand(ownLayer_, bandTops_[0], bandTops_[1]);
    // Waits until the count is zero, checking again after each wake, as a changed count may still
    // leave workers drawing. Only then may Forget empty the lists they read.
    for (int left = remaining_.load(); left != 0; left = remaining_.load()) remaining_.wait(left);
  }
  Forget();
}

}  // namespace engine
