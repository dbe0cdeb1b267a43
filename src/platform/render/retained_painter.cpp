#include "platform/render/retained_painter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/bit_cast.h"

namespace engine {
namespace {

// Past this share of the screen changed, the whole frame is drawn in one go.
constexpr double kWholeFrameShare = 0.7;
// Changed places closer than this (pixels) are drawn as one rectangle, if that adds at most a
// share of their area: each rectangle plays every draw that touches it again.
constexpr int kJoinGap = 24;
constexpr double kJoinGrowth = 1.3;
// A draw may touch this far outside its outline (soft edges, rounding to whole pixels).
constexpr float kMargin = 2;
// An opaque box over at least this share of the screen hides the draws under it (a full-screen
// advertisement over the game): they are neither compared nor played. Smaller boxes are not worth
// the search.
constexpr double kHidingShare = 0.25;

struct Hasher {
  uint64_t value = 1469598103934665603ull;

  void Bits(uint64_t bits) {
    value ^= bits + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    value *= 1099511628211ull;
  }
  void Add(float v) { Bits(BitCast<uint32_t>(v)); }
  void Add(int v) { Bits(static_cast<uint32_t>(v)); }
  void Add(bool v) { Bits(v ? 1 : 2); }
  void Add(Vector2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(Color c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const PixelRect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  void Add(const PixelBox& b) {
    Add(b.x);
    Add(b.y);
    Add(b.width);
    Add(b.height);
  }
  void Add(const std::string* text) {
    if (!text) return Bits(0);
    Bits(std::hash<std::string_view>{}(*text));
  }
};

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

void RetainedPainter::Add(Command& command, PixelBox reach) {
  command.clipped = clipped_;
  command.clip = clip_;
  command.bounds = Intersection(reach, clipped_ ? Intersection(screen_, clip_) : screen_);
  if (command.bounds.Empty()) return;  // nothing of it shows
  Hasher h;
  h.Bits(static_cast<uint64_t>(command.kind));
  h.Add(command.bounds);
  h.Add(command.clipped);
  if (command.clipped) h.Add(command.clip);
  h.Add(command.color);
  switch (command.kind) {
    case Kind::Clear:
      break;
    case Kind::RoundedRect:
      h.Add(command.rect);
      h.Add(command.radius);
      break;
    case Kind::Circle:
      h.Add(command.centre);
      h.Add(command.radius);
      break;
    case Kind::Polygon:
    case Kind::Stroke:
      h.Add(command.startWidth);
      h.Add(command.endWidth);
      for (uint32_t i = 0; i < command.count; ++i) h.Add(points_[command.first + i]);
      break;
    case Kind::Sprite: {
      const SpriteDraw& s = command.sprite;
      // Every field joins the hash: a new one breaks this line until it is added below too.
      [[maybe_unused]] const auto& [path, rect, angle, flip, tint, method, amount] = s;
      h.Add(s.path);
      h.Add(s.rect);
      h.Add(s.angleDegrees);
      h.Add(s.flipX);
      h.Add(s.tint);
      h.Add(static_cast<int>(s.fillMethod));
      h.Add(s.fillAmount);
      break;
    }
    case Kind::Text: {
      const TextDraw& t = command.text;
      // Every field joins the hash: a new one breaks this line until it is added below too.
      [[maybe_unused]] const auto& [text, rect, size, minSize, alignment, color, outline, outlineColor] = t;
      h.Add(t.text);
      h.Add(t.rect);
      h.Add(t.pixelSize);
      h.Add(t.minPixelSize);
      h.Add(static_cast<int>(t.alignment));
      h.Add(t.color);
      h.Add(t.outline);
      h.Add(t.outlineColor);
      break;
    }
    case Kind::Round:
      h.Add(command.centre);
      h.Add(command.axisX);
      h.Add(command.axisY);
      h.Add(static_cast<int>(command.fill));
      break;
  }
  command.hash = h.value;
  commands_.push_back(command);
}

void RetainedPainter::Clear(Color color) {
  Command c;
  c.kind = Kind::Clear;
  c.color = color;
  Add(c, screen_);
}

void RetainedPainter::FillRoundedRect(PixelRect rect, float radius, Color color) {
  // Kept as it is drawn, on whole pixels (snapping again changes nothing): a drift by a fraction
  // is no change.
  SnapRoundedRect(rect, radius);
  if (radius == 0 && color.a >= 1) HideUnder(rect);
  Command c;
  c.kind = Kind::RoundedRect;
  c.rect = rect;
  c.radius = radius;
  c.color = color;
  Add(c, Reach(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, kMargin));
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
  Command c;
  c.kind = Kind::Circle;
  c.centre = center;
  c.radius = radius;
  c.color = color;
  Add(c, Reach(center.x - radius, center.y - radius, center.x + radius, center.y + radius, kMargin));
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

void RetainedPainter::KeepPoints(Command& command, std::span<const Vector2> points) {
  command.first = static_cast<uint32_t>(points_.size());
  command.count = static_cast<uint32_t>(points.size());
  points_.insert(points_.end(), points.begin(), points.end());
}

void RetainedPainter::FillPolygon(std::span<const Vector2> points, Color color) {
  Command c;
  c.kind = Kind::Polygon;
  c.color = color;
  KeepPoints(c, points);
  Add(c, ReachOf(points, kMargin));
}

void RetainedPainter::StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                                     Color color) {
  Command c;
  c.kind = Kind::Stroke;
  c.color = color;
  c.startWidth = startWidth;
  c.endWidth = endWidth;
  KeepPoints(c, points);
  Add(c, ReachOf(points, std::max(startWidth, endWidth) / 2 + kMargin));
}

void RetainedPainter::DrawSprite(const SpriteDraw& sprite) {
  Command c;
  c.kind = Kind::Sprite;
  c.sprite = sprite;
  c.sprite.rect = WholePixels(sprite.rect);  // as it is drawn
  const PixelRect& r = c.sprite.rect;
  if (sprite.angleDegrees == 0) {
    Add(c, Reach(r.x, r.y, r.x + r.width, r.y + r.height, kMargin));
    return;
  }
  // Turned about its centre: the box of the turned rectangle.
  const float turn = sprite.angleDegrees * kPi / 180;
  const float cs = std::fabs(std::cos(turn)), sn = std::fabs(std::sin(turn));
  const float halfW = (r.width * cs + r.height * sn) / 2, halfH = (r.width * sn + r.height * cs) / 2;
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  Add(c, Reach(cx - halfW, cy - halfH, cx + halfW, cy + halfH, kMargin));
}

void RetainedPainter::DrawText(const TextDraw& text) {
  Command c;
  c.kind = Kind::Text;
  c.text = text;
  if (!text.text || text.text->empty()) return;
  c.text.rect = WholePixels(text.rect);  // as it is drawn
  // The label may be wider or taller than its box: generous room around it.
  const PixelRect& r = c.text.rect;
  const float lines = 1 + static_cast<float>(std::count(text.text->begin(), text.text->end(), '\n'));
  // The outline as drawn, and a pixel more: the size drawn may be a step above the one asked for.
  const float outline =
      text.outline ? static_cast<float>(TextOutlineWidth(static_cast<int>(std::ceil(text.pixelSize))) + 1)
                   : 0;
  const float halfH = std::max(r.height / 2, lines * text.pixelSize * 0.8f) + outline;
  const float cy = r.y + r.height / 2;
  float left = r.x - r.width * 0.05f - outline, right = r.x + r.width * 1.05f + outline;
  if (r.width <= 0) {  // no box to fit in: as wide as it wants
    left = static_cast<float>(screen_.x);
    right = static_cast<float>(screen_.right());
  }
  Add(c, Reach(left, cy - halfH, right, cy + halfH, kMargin + 2));
}

void RetainedPainter::FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) {
  Command c;
  c.kind = Kind::Round;
  c.centre = centre;
  c.axisX = axisX;
  c.axisY = axisY;
  c.fill = fill;
  c.color = color;
  // The picture holds a little room around its circle; a circle of the longer axis holds any turn.
  const float reach = std::max(axisX.Length(), axisY.Length()) * 1.1f + 2;
  Add(c, Reach(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach, kMargin));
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
  const std::span<const Vector2> points(points_.data() + command.first, command.count);
  switch (command.kind) {
    case Kind::Clear:
      target_.Clear(command.color);
      break;
    case Kind::RoundedRect:
      target_.FillRoundedRect(command.rect, command.radius, command.color);
      break;
    case Kind::Circle:
      target_.FillCircle(command.centre, command.radius, command.color);
      break;
    case Kind::Polygon:
      target_.FillPolygon(points, command.color);
      break;
    case Kind::Stroke:
      target_.StrokePolyline(points, command.startWidth, command.endWidth, command.color);
      break;
    case Kind::Sprite:
      target_.DrawSprite(command.sprite);
      break;
    case Kind::Text:
      target_.DrawText(command.text);
      break;
    case Kind::Round:
      target_.FillRound(command.centre, command.axisX, command.axisY, command.fill, command.color);
      break;
  }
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
