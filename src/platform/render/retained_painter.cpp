#include "platform/render/retained_painter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Past this share of the screen changed, the whole frame is drawn in one go.
constexpr double kWholeFrameShare = 0.7;
// Changed places closer than this (pixels) are drawn as one rectangle, if that adds at most a
// share of their area: each rectangle plays every draw that touches it again.
constexpr int kJoinGap = 24;
constexpr double kJoinGrowth = 1.3;
// An opaque box over at least this share of the screen hides the draws under it (a full-screen
// advertisement over the game): they are neither compared nor played. Smaller boxes are not worth
// the search.
constexpr double kHidingShare = 0.25;

bool Near(PixelBox a, PixelBox b) {
  return a.x - kJoinGap < b.right() && b.x - kJoinGap < a.right() && a.y - kJoinGap < b.bottom() &&
         b.y - kJoinGap < a.bottom();
}

}  // namespace

void RetainedPainter::BeginFrame(Vector2 viewport, bool redrawAll) {
  const PixelBox screen{0, 0, static_cast<int>(std::lround(viewport.x)),
                        static_cast<int>(std::lround(viewport.y))};
  redrawAll_ = redrawAll || screen != screen_;
  screen_ = screen;
  clipped_ = false;
  commands_.clear();
  points_.clear();
}

PixelBox RetainedPainter::ClipBox(const PixelRect& rect) const {
  // Whole pixels as the target takes a clip: its corner rounded down, its size up.
  return {static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
          static_cast<int>(std::ceil(rect.width)), static_cast<int>(std::ceil(rect.height))};
}

void RetainedPainter::SetClip(const PixelRect* rect) {
  clipped_ = rect != nullptr;
  if (rect) clip_ = ClipBox(*rect);
}

void RetainedPainter::Add(const DrawCommand& draw) {
  Command command;
  command.draw = draw;
  command.clipped = clipped_;
  command.clip = clip_;
  command.bounds = Intersection(draw.Reach(screen_), clipped_ ? Intersection(screen_, clip_) : screen_);
  if (command.bounds.Empty()) return;  // nothing of it shows
  DrawHasher h;
  h.Bits(draw.Hash());
  h.Add(command.bounds);
  h.Add(command.clipped);
  if (command.clipped) h.Add(command.clip);
  command.hash = h.value;
  command.first = static_cast<uint32_t>(points_.size());
  command.count = static_cast<uint32_t>(draw.points.size());
  points_.insert(points_.end(), draw.points.begin(), draw.points.end());
  command.draw.points = {};  // the caller's go; the kept copy is played from points_
  commands_.push_back(command);
}

void RetainedPainter::Clear(Color color) {
  Add(DrawCommand::Clear(color));
}

void RetainedPainter::FillRoundedRect(PixelRect rect, float radius, Color color) {
  const DrawCommand draw = DrawCommand::RoundedRect(rect, radius, color);
  if (draw.radius == 0 && color.a >= 1) HideUnder(draw.rect);
  Add(draw);
}

void RetainedPainter::HideUnder(const PixelRect& box) {
  // Snapped, the box covers its whole pixels in full, inside the clip.
  const PixelBox whole{static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width),
                       static_cast<int>(box.height)};
  const PixelBox cover = Intersection(whole, clipped_ ? Intersection(screen_, clip_) : screen_);
  if (static_cast<double>(cover.Area()) < kHidingShare * static_cast<double>(screen_.Area())) return;
  std::erase_if(commands_, [&cover](const Command& command) { return Contains(cover, command.bounds); });
}

void RetainedPainter::FillCircle(Vector2 center, float radius, Color color) {
  Add(DrawCommand::Circle(center, radius, color));
}

RetainedPainter::RetainedPainter(Painter& target) : target_(target) {
  // Room for a busy fight's frame (and the one before it), so that recording one allocates nothing.
  constexpr size_t kDraws = 2048;
  commands_.reserve(kDraws);
  points_.reserve(kDraws * 32);
  kept_.reserve(kDraws);
  keptByHash_.reserve(kDraws);
  keptUsed_.reserve(kDraws);
  rects_.reserve(2 * kDraws);
  standIns_.reserve(kDraws);
}

void RetainedPainter::FillPolygon(std::span<const Vector2> points, Color color) {
  Add(DrawCommand::Polygon(points, color));
}

void RetainedPainter::StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                                     Color color) {
  Add(DrawCommand::Stroke(points, startWidth, endWidth, color));
}

void RetainedPainter::DrawSprite(const SpriteDraw& sprite) {
  Add(DrawCommand::Sprite(sprite));
}

void RetainedPainter::DrawText(const TextDraw& text) {
  Add(DrawCommand::Text(text));
}

void RetainedPainter::FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) {
  Add(DrawCommand::Round(centre, axisX, axisY, fill, color));
}

void RetainedPainter::FindChanges() {
  rects_.clear();
  keptByHash_.clear();
  for (uint32_t i = 0; i < kept_.size(); ++i)
    if (!kept_[i].notes.standIn) keptByHash_.emplace_back(kept_[i].hash, i);
  std::sort(keptByHash_.begin(), keptByHash_.end());
  keptUsed_.assign(kept_.size(), false);
  // In order: a draw matches a kept one only after the last match, so the draws both frames share
  // lie over each other the same way.
  int64_t lastMatch = -1;
  for (Command& command : commands_) {
    auto it = std::lower_bound(keptByHash_.begin(), keptByHash_.end(), std::make_pair(command.hash, 0u));
    bool matched = false;
    for (; it != keptByHash_.end() && it->first == command.hash; ++it) {
      if (static_cast<int64_t>(it->second) <= lastMatch || keptUsed_[it->second]) continue;
      keptUsed_[it->second] = true;
      lastMatch = it->second;
      command.notes = kept_[it->second].notes;
      matched = true;
      break;
    }
    if (!matched) rects_.push_back(command.bounds);
  }
  for (uint32_t i = 0; i < kept_.size(); ++i)
    if (!keptUsed_[i]) rects_.push_back(kept_[i].bounds);
}

void RetainedPainter::MergeRects() {
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects_.size(); ++i)
      for (size_t j = i + 1; j < rects_.size();) {
        // Overlapping ones must join (their overlap would be drawn twice); near ones join while
        // that adds little area.
        const PixelBox both = Union(rects_[i], rects_[j]);
        const bool join = Overlap(rects_[i], rects_[j]) ||
                          (Near(rects_[i], rects_[j]) &&
                           static_cast<double>(both.Area()) <=
                               kJoinGrowth * static_cast<double>(rects_[i].Area() + rects_[j].Area()));
        if (!join) {
          ++j;
          continue;
        }
        rects_[i] = Intersection(both, screen_);
        rects_[j] = rects_.back();
        rects_.pop_back();
        joined = true;
      }
  }
}

bool RetainedPainter::KeepCopiesWhole() {
  for (int round = 0; round < 16; ++round) {
    bool grown = false;
    for (const Command& command : commands_) {
      if (!command.notes.scaled) continue;
      for (PixelBox& rect : rects_) {
        if (!Overlap(rect, command.bounds) || Contains(rect, command.bounds)) continue;
        rect = Union(rect, command.bounds);
        grown = true;
      }
    }
    if (!grown) return true;
    MergeRects();
  }
  return false;
}

void RetainedPainter::SetTargetClip(const PixelBox* clip) {
  // Only on a change: a new clip ends the target's run of shapes.
  if (targetClipped_ == (clip != nullptr) && (!clip || *clip == targetClip_)) return;
  targetClipped_ = clip != nullptr;
  if (!clip) {
    target_.SetClip(nullptr);
    return;
  }
  targetClip_ = *clip;
  const PixelRect cut{static_cast<float>(clip->x), static_cast<float>(clip->y),
                      static_cast<float>(clip->width), static_cast<float>(clip->height)};
  target_.SetClip(&cut);
}

void RetainedPainter::Play(Command& command, PixelBox rect) {
  // Cut to the rectangle (and the draw's own clip); a whole frame keeps the draw's clip as it was.
  PixelBox clip = command.clipped ? Intersection(command.clip, rect) : rect;
  if (clip.Empty()) return;
  const bool whole = clip == screen_ && !command.clipped;
  SetTargetClip(whole ? nullptr : &clip);
  DrawCommand draw = command.draw;
  draw.points = std::span<const Vector2>(points_.data() + command.first, command.count);
  draw.PlayOn(target_);
  const DrawNotes notes = target_.TakeDrawNotes();
  if (!command.played) command.notes = {};
  command.played = true;
  command.notes.standIn |= notes.standIn;
  command.notes.scaled |= notes.scaled;
}

void RetainedPainter::EndFrame() {
  target_.TakeDrawNotes();
  if (!redrawAll_) {
    FindChanges();
    MergeRects();
    if (!KeepCopiesWhole()) redrawAll_ = true;
  }
  long changed = 0;
  for (const PixelBox& rect : rects_) changed += rect.Area();
  if (redrawAll_ || static_cast<double>(changed) > kWholeFrameShare * static_cast<double>(screen_.Area())) {
    rects_.assign(1, screen_);
  }
  // Draws in order within each rectangle; the clips keep them from touching what is kept.
  for (const PixelBox& rect : rects_) {
    for (Command& command : commands_)
      if (Overlap(command.bounds, rect)) Play(command, rect);
    SetTargetClip(nullptr);
  }
  kept_.clear();
  standIns_.clear();
  for (const Command& command : commands_) {
    kept_.push_back({command.hash, command.bounds, command.notes});
    if (command.notes.standIn) standIns_.push_back(command.bounds);
  }
  redrawAll_ = false;
}

}  // namespace engine
