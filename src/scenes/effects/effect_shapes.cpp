/*
 * Draws battle effects each frame from a few numbers instead of stored pictures. A FxShape
 * restarts its age when shown, advances it in Update, and Draw picks one routine by kind, which
 * works out its outline in local units and passes it through Space to get pixels. The routines
 * share `points_` as scratch, so each outline must be painted before the next is built. FxTrail
 * instead remembers where its object has been, and BeamGlow follows a line renderer; both work in
 * world positions.
 */
#include "scenes/effects/effect_shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/bit_cast.h"
#include "platform/core/engine.h"
#include "platform/render/line_renderer.h"
#include "settings/graphics_switches.h"

namespace md::scenes::effects {
namespace {

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

float Radians(float degrees) {
  return degrees * engine::kPi / 180;
}

}  // namespace

// Local points of the object to the painter's pixels.
struct Space {
  const Transform& transform;
  const engine::WorldView& view;
  float unit = 1;  // pixels per local unit

  Space(const Transform& t, const engine::WorldView& v) : transform(t), view(v) {
    const Vector2 o = P(0, 0), x = P(1, 0) - o, y = P(0, 1) - o;
    // The root of the area spanned by the two pixel axes is an average scale: axes of 40 and 90
    // pixels at right angles give 60. Taking the absolute value keeps it positive for mirrored
    // objects.
    unit = std::sqrt(std::abs(x.x * y.y - x.y * y.x));
  }
  Vector2 P(float x, float y) const { return view.ToPixels(transform.TransformPoint({x, y, 0})); }
  Vector2 P(Vector2 p) const { return P(p.x, p.y); }
  Vector2 Polar(float r, float degrees, Vector2 c = {}) const {
    return P(c.x + r * std::cos(Radians(degrees)), c.y + r * std::sin(Radians(degrees)));
  }
};

void FxShape::Awake() {
  // Room for the outlines while the copy is built: its first showing comes in the middle of a fight.
  points_.reserve(kOutlinePoints);
  // The clamp matters because a negative count cast to size_t would ask for an enormous reserve.
  if (params.kind == Kind::Stream) puffs_.reserve(static_cast<size_t>(std::max(0, params.count)));
  if (params.kind == Kind::Bolt) {
    joints_.reserve(kOutlinePoints);
    trunk_.reserve(kOutlinePoints);
  }
}

void FxShape::OnEnable() {
  age = 0;
  const Vector3 p = transform().Position();
  // Mixes the raw bits of the position with the frame and the kind, so copies shown in one frame
  // at different places normally get different seeds. The unsigned arithmetic may wrap, which is
  // well defined.
  seed = engine::BitCast<uint32_t>(p.x) * 31u + engine::BitCast<uint32_t>(p.y) * 17u +
         static_cast<uint32_t>(engine().clock.frameCount) * 7u + static_cast<uint32_t>(params.kind);
}

void FxShape::Draw(engine::Painter& painter, const engine::WorldView& view) {
  if (alpha <= 0.001f) return;
  // Low graphics: no glows, and half the particles (the count is put back after this draw).
  const bool low = LowGraphicsOn();
  if (low && params.kind == Kind::Glow) return;
  const Space s(transform(), view);
  // A layer scaled to nothing, as at the start of a grow from 0, covers no area and is skipped.
  if (s.unit <= 0) return;
  const int count = params.count;
  const bool particles =
      params.kind == Kind::Sparks || params.kind == Kind::Puffs || params.kind == Kind::Stream;
  // Rounds up, so 5 particles become 3 and a single one stays.
  if (low && particles) params.count = (count + 1) / 2;
  DrawKind(painter, s);
  params.count = count;
}

// Each routine gives the shared parameters its own meaning: `inner` is a radius for a ring of
// blades, a jitter for a bolt, and a time in seconds for an arc. Check the routine before changing
// a value.
void FxShape::DrawKind(engine::Painter& painter, const Space& s) {
  switch (params.kind) {
    case Kind::Glow:
      DrawGlow(painter, s);
      break;
    case Kind::Disc:
      Ellipse(painter, s, {}, params.radius, Tint(params.color));
      break;
    case Kind::Ring:
      DrawRing(painter, s);
      break;
    case Kind::Rays:
      DrawRays(painter, s);
      break;
    case Kind::Star:
      DrawStar(painter, s);
      break;
    case Kind::Blades:
      DrawBlades(painter, s);
      break;
    case Kind::Bolt:
      DrawBolt(painter, s);
      break;
    case Kind::Crackle:
      DrawCrackle(painter, s);
      break;
    case Kind::Flame:
      DrawFlame(painter, s);
      break;
    case Kind::Sparks:
      DrawSparks(painter, s);
      break;
    case Kind::Puffs:
      DrawPuffs(painter, s);
      break;
    case Kind::Stream:
      DrawStream(painter, s);
      break;
    case Kind::Crystals:
      DrawCrystals(painter, s);
      break;
    case Kind::Arc:
      DrawArc(painter, s);
      break;
    case Kind::Segment:
      DrawSegment(painter, s);
      break;
    case Kind::Zaps:
      DrawZaps(painter, s);
      break;
  }
}

// Round shapes go to the painter whole, which may draw them from a ready-made picture.
void FxShape::Ellipse(engine::Painter& painter, const Space& s, Vector2 c, float r, Color color) {
  if (r <= 0 || color.a <= 0) return;
  const Vector2 centre = s.P(c);
  // The two half-axes are passed as pixel vectors, so a rotated or unevenly scaled layer turns the
  // circle into the matching ellipse.
  painter.FillRound(centre, s.P(c.x + r, c.y) - centre, s.P(c.x, c.y + r) - centre, engine::RoundFill::Solid,
                    color);
}

void FxShape::DrawGlow(engine::Painter& painter, const Space& s) {
  const Color c = Tint(params.color);
  if (params.radius <= 0 || c.a <= 0) return;
  const Vector2 centre = s.P(0, 0);
  painter.FillRound(centre, s.P(params.radius, 0) - centre, s.P(0, params.radius) - centre,
                    engine::RoundFill::Glow, c);
}

void FxShape::DrawRing(engine::Painter& painter, const Space& s) {
  points_.clear();
  // 41 points at 9 degree steps: the last, at 360 degrees, repeats the first and closes the ring.
  for (int i = 0; i <= 40; ++i) points_.push_back(s.Polar(params.radius, 9.0f * static_cast<float>(i)));
  const float w = params.width * s.unit;
  painter.StrokePolyline(points_, w, w, Tint(params.color));
}

void FxShape::DrawRays(engine::Painter& painter, const Space& s) {
  // The lower bound of 1 avoids a division by zero; with a count of 0 the loop then draws nothing.
  const float step = 360.0f / static_cast<float>(std::max(1, params.count));
  for (int i = 0; i < params.count; ++i) {
    const float angle =
        params.from + step * (static_cast<float>(i) + (H(static_cast<uint32_t>(i)) - 0.5f) * 0.5f);
    const float length = params.radius * (0.6f + 0.4f * H(static_cast<uint32_t>(i) + 100));
    const float c = std::cos(Radians(angle)), n = std::sin(Radians(angle));
    const float half = params.width / 2;
    // Each ray is a triangle: its base, `width` across, sits at the inner radius and its tip at
    // `length`.
    const Vector2 ray[] = {s.P(c * params.inner - n * half, n * params.inner + c * half),
                           s.P(c * length, n * length),
                           s.P(c * params.inner + n * half, n * params.inner - c * half)};
    painter.FillPolygon(ray, Tint(i % 2 ? params.color2 : params.color));
  }
}

// Fills a central polygon, then one triangle per point. The polygon's corners lie half a step
// between the points, so each triangle's base is exactly one of its edges and translucent colours
// do not overlap. With 5 points the step is 72 degrees: a tip at 0 has its base corners at -36 and
// 36.
void FxShape::DrawStar(engine::Painter& painter, const Space& s) {
  const int n = std::max(3, params.count);
  const float step = 360.0f / static_cast<float>(n);
  const Color c = Tint(params.color);
  points_.clear();
  for (int i = 0; i < n; ++i)
    points_.push_back(s.Polar(params.inner, params.from + step * (static_cast<float>(i) + 0.5f)));
  painter.FillPolygon(points_, c);
  for (int i = 0; i < n; ++i) {
    const float angle = params.from + step * static_cast<float>(i);
    // `rough` shortens the points unevenly; at 0 they all reach the full radius.
    const float reach = params.radius * (1 - params.rough * H(static_cast<uint32_t>(i) + 11));
    const Vector2 point[] = {s.Polar(reach, angle), s.Polar(params.inner, angle + step / 2),
                             s.Polar(params.inner, angle - step / 2)};
    painter.FillPolygon(point, c);
  }
  if (params.color2 != params.color) {
    // A paler centre gives the star its volume.
    points_.clear();
    for (int i = 0; i < n; ++i)
      points_.push_back(s.Polar(params.inner * 0.6f, params.from + step * (static_cast<float>(i) + 0.5f)));
    painter.FillPolygon(points_, Tint(params.color2));
  }
}

// Each blade is a lopsided triangle, which gives the wheel its direction. With 4 blades the step
// is 90 degrees, so a blade with its tip at 0 has one corner at 55.8 degrees on the inner radius
// and the other at -18, closer in.
void FxShape::DrawBlades(engine::Painter& painter, const Space& s) {
  const int n = std::max(2, params.count);
  const float step = 360.0f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float angle = params.from + step * static_cast<float>(i);
    const Vector2 blade[] = {s.Polar(params.radius, angle), s.Polar(params.inner, angle + step * 0.62f),
                             s.Polar(params.inner * 0.55f, angle - step * 0.2f)};
    painter.FillPolygon(blade, Tint(params.color));
    // A white highlight along the leading side, thinning to 0.3 of its width near the tip.
    const Vector2 edge[] = {s.Polar(params.inner * 0.9f, angle + step * 0.5f),
                            s.Polar(params.radius * 0.97f, angle)};
    painter.StrokePolyline(edge, params.width * s.unit, params.width * 0.3f * s.unit, Tint(kWhite));
  }
  // The hub is drawn after the blades so that it covers their inner corners, which lie at 0.55 of
  // the inner radius.
  Ellipse(painter, s, {}, params.inner * 0.85f, Tint(params.color2));
  Ellipse(painter, s, {}, params.inner * 0.35f, Tint(kSteelDark));
}

// The same jagged line for 1/speed seconds, then a new one: lightning flickers.
void FxShape::Jagged(const Space& s, Vector2 from, Vector2 to, int segments, float jitter, uint32_t salt) {
  // Truncating age times speed gives a number that holds still between strikes: at speed 12 it is
  // 1 from about 0.083 to 0.167 seconds, then 2. The salt separates lines drawn in the same
  // strike.
  const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 977u + salt;
  const Vector2 d = to - from;
  const float length = d.Length();
  // A line of no length has no direction, so its sideways offset is zero instead of a division by
  // zero.
  const Vector2 side = length > 0 ? Vector2{-d.y / length, d.x / length} : Vector2{0, 0};
  points_.clear();
  joints_.clear();
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    // Both ends stay unshifted, so the line meets `from` and `to` exactly. `segments` must be at
    // least 1, as it divides the line.
    const float off =
        i == 0 || i == segments ? 0 : (H(strike + static_cast<uint32_t>(i)) - 0.5f) * 2 * jitter;
    // Local joints are kept beside the pixel points because DrawBolt starts its branches from
    // them.
    joints_.push_back(from + d * t + side * off);
    points_.push_back(s.P(joints_.back()));
  }
}

// Strokes whatever `points_` holds, so the caller must fill it first. Three passes go from a wide
// faint halo to the full colour and then a thin core in the second colour; the order keeps the
// core on top.
void FxShape::StrokeBolt(engine::Painter& painter, const Space& s, float width) {
  const float w = width * s.unit;
  painter.StrokePolyline(points_, w * 4, w * 2.5f, Tint(WithAlpha(params.color, 0.35f)));
  painter.StrokePolyline(points_, w * 1.8f, w * 1.2f, Tint(params.color));
  painter.StrokePolyline(points_, w * 0.8f, w * 0.5f, Tint(params.color2));
}

void FxShape::DrawBolt(engine::Painter& painter, const Space& s) {
  // About one segment per 0.45 units: a bolt 3 units long gets 6. The minimum of 2 leaves at least
  // one bend on a short one.
  const int segments = std::max(2, static_cast<int>((params.b - params.a).Length() / 0.45f));
  Jagged(s, params.a, params.b, segments, params.inner, 0);
  StrokeBolt(painter, s, params.width);
  // Branches split off a bend of the trunk and fork away towards the end.
  trunk_ = joints_;
  const Vector2 d = params.b - params.a;
  const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 131u;
  // Each branch calls Jagged again, which overwrites `joints_`; that is why the starts are read
  // from the copy in `trunk_`.
  for (int k = 0; k < params.branches; ++k) {
    const float t = 0.2f + 0.55f * H(strike + 50 + static_cast<uint32_t>(k));
    // Truncation picks an existing joint: 0.5 along 6 segments is joint 3. The trunk has one more
    // joint than it has segments.
    const Vector2 start = trunk_[static_cast<size_t>(t * static_cast<float>(segments))];
    const float side = (k % 2 ? 1.0f : -1.0f) * (0.5f + 0.6f * H(strike + 70 + static_cast<uint32_t>(k)));
    // Both offsets are fractions of the trunk's own vector, one along it and one across, so
    // branches grow with the bolt. Odd and even branches take opposite signs across.
    const Vector2 end = start + d * (0.18f + 0.12f * H(strike + 90 + static_cast<uint32_t>(k))) +
                        Vector2{-d.y, d.x} * (0.12f * side);
    Jagged(s, start, end, 4, params.inner * 0.6f, 300 + static_cast<uint32_t>(k) * 17);
    StrokeBolt(painter, s, params.width * 0.55f);
  }
}

void FxShape::DrawCrackle(engine::Painter& painter, const Space& s) {
  const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 613u;
  for (int k = 0; k < params.count; ++k) {
    const uint32_t base = strike + static_cast<uint32_t>(k) * 41u;
    // Capping the sweep at the whole range keeps the room left for the start from going negative,
    // so the arc is not pushed outside by a narrow range.
    const float sweep = std::min(params.to - params.from, 50 + 70 * H(base + 1));
    const float start = params.from + H(base) * (params.to - params.from - sweep);
    points_.clear();
    for (int i = 0; i <= 6; ++i) {
      // Here `inner` is no radius but the roughness, as a fraction of the radius; at 0 the arc is
      // smooth.
      const float r = params.radius * (1 + (H(base + 2 + static_cast<uint32_t>(i)) - 0.3f) * params.inner);
      points_.push_back(s.Polar(r, start + sweep * static_cast<float>(i) / 6));
    }
    StrokeBolt(painter, s, params.width);
  }
}

void FxShape::DrawFlame(engine::Painter& painter, const Space& s) {
  // Two sines of different speeds make an uneven flicker. Together they stay between 0.76 and
  // 1.24, so a flame of radius 2 is 1.52 to 2.48 long. Only the length flickers; the width holds
  // steady.
  const float flicker = 1 + 0.16f * std::sin(age * params.speed + H(1) * 6.28f) +
                        0.08f * std::sin(age * params.speed * 2.3f + H(2) * 6.28f);
  // Builds one closed teardrop in the flame's own frame, with x along `from` and y across it, and
  // fills it. `back` slides it towards the rear.
  const auto tongue = [&](float length, float width, float back, Color color) {
    const float c = std::cos(Radians(params.from)), n = std::sin(Radians(params.from));
    const auto at = [&](float x, float y) { return s.P(c * (x - back) - n * y, n * (x - back) + c * y); };
    points_.clear();
    for (int i = 0; i <= 6; ++i) {  // the round back
      // The angle runs from 90 to 270 degrees, so the half circle starts on one side, passes
      // behind and ends on the other.
      const float a = Radians(90 + 180.0f * static_cast<float>(i) / 6);
      points_.push_back(at(width * std::cos(a), width * std::sin(a)));
    }
    // Starts at 1 because the round back already ended at step 0. At step 6 the width is zero,
    // which makes the tip.
    for (int i = 1; i <= 6; ++i) {  // down one side to the tip and back up the other
      const float t = static_cast<float>(i) / 6;
      points_.push_back(at(length * t, -width * std::pow(1 - t, 0.7f)));
    }
    // Runs from 5 to 1 so that neither the tip nor the first point is repeated.
    for (int i = 5; i >= 1; --i) {
      const float t = static_cast<float>(i) / 6;
      points_.push_back(at(length * t, width * std::pow(1 - t, 0.7f)));
    }
    painter.FillPolygon(points_, Tint(color));
  };
  const float length = params.radius * flicker;
  // Large to small, as each tongue is painted over the one before it.
  tongue(length, params.inner, 0, params.color);
  tongue(length * 0.62f, params.inner * 0.62f, params.inner * 0.25f, params.color2);
  tongue(length * 0.3f, params.inner * 0.35f, params.inner * 0.4f, WithAlpha(kFireCore, 0.9f));
}

// Spreads the sparks over the range in equal slots, then finds each one's progress `u`, distance
// and fade. Inward sparks loop for as long as the shape is drawn; outward ones fly once and are
// gone when `u` reaches 1.
void FxShape::DrawSparks(engine::Painter& painter, const Space& s) {
  const float range = params.to - params.from;
  for (int i = 0; i < params.count; ++i) {
    const uint32_t k = static_cast<uint32_t>(i) * 7u;
    const float angle =
        params.from + range * (static_cast<float>(i) + H(k)) / static_cast<float>(params.count);
    const float reach = params.reach * (0.55f + 0.45f * H(k + 1));
    float u, distance, fade;
    if (params.inward) {
      // Gathering: each spark falls in from afar and starts again, out of step with the others.
      u = std::fmod(age / params.life + H(k + 2), 1.0f);
      // Squaring `u` makes the fall speed up: halfway through, a spark still has three quarters of
      // its reach to go.
      distance = params.inner + reach * (1 - u * u);
      // Fades in over the first quarter, which hides the jump back to the outside at each restart.
      fade = std::min(1.0f, u * 4) * (0.6f + 0.4f * u);
    } else {
      // A spark whose time has not come clamps to 0 and is skipped below; one that is finished
      // clamps to 1, where its fade is 0.
      u = Clamp01((age - params.delay - 0.06f * H(k + 2)) / params.life);
      if (u <= 0) continue;
      // Fast at first, then slowing: at half its life a spark has covered three quarters of the
      // way.
      const float eased = 1 - (1 - u) * (1 - u);
      distance = params.inner + reach * eased;
      fade = 1 - u;
    }
    if (fade <= 0) continue;
    const float c = std::cos(Radians(angle)), n = std::sin(Radians(angle));
    // Sparks 0, 3, 6 and so on take the second colour.
    const Color color = Tint(WithAlpha(i % 3 == 0 ? params.color2 : params.color, fade));
    if (params.shards) {
      const float size = params.radius * (0.6f + 0.4f * H(k + 3)) * (params.inward ? 1 : 1 - 0.5f * u);
      const float spin = Radians(angle + age * 360 * (H(k + 4) - 0.5f) * 2);
      const float sc = std::cos(spin), sn = std::sin(spin);
      const float x = c * distance, y = n * distance, w = size * 0.4f;
      // A kite turning about its own centre: `size` ahead, 0.6 of it behind and 0.4 to either
      // side.
      const Vector2 shard[] = {s.P(x + sc * size, y + sn * size), s.P(x - sn * w, y + sc * w),
                               s.P(x - sc * size * 0.6f, y - sn * size * 0.6f), s.P(x + sn * w, y - sc * w)};
      painter.FillPolygon(shard, color);
    } else {
      const float length = params.radius * (params.inward ? 1 : 1 - 0.6f * u);
      // The tail trails the motion, so it lies further out for inward sparks. For outward ones it
      // stops at the inner radius: with inner 0.2, distance 0.3 and length 0.5 it starts at 0.2,
      // not at -0.2 across the centre.
      const float tail = params.inward ? distance + length : std::max(params.inner, distance - length);
      const Vector2 streak[] = {s.P(c * tail, n * tail), s.P(c * distance, n * distance)};
      const float w = params.width * s.unit * (params.inward ? 1 : 1 - 0.5f * u);
      painter.StrokePolyline(streak, w * 0.3f, w, color);
    }
  }
}

void FxShape::DrawPuffs(engine::Painter& painter, const Space& s) {
  for (int i = 0; i < params.count; ++i) {
    const uint32_t k = static_cast<uint32_t>(i) * 5u;
    const float u = Clamp01((age - params.delay - 0.12f * H(k)) / params.life);
    // Puffs that have not started or have finished are left out.
    if (u <= 0 || u >= 1) continue;
    const float grow = 1 - (1 - u) * (1 - u);
    const float angle = params.from + (params.to - params.from) * H(k + 1);
    // Every puff starts at 0.35 of its final offset and swells from 0.5 to 1.2 of its base radius,
    // quickly at first.
    const float off = params.reach * (0.3f + 0.7f * H(k + 2)) * (0.35f + 0.65f * grow);
    const float r = params.radius * (0.45f + 0.35f * H(k + 3)) * (0.5f + 0.7f * grow);
    // The second colour is reached at about 0.71 of the life, before the puff has faded out.
    const Color color = Color::Lerp(params.color, params.color2, Clamp01(u * 1.4f));
    const Vector2 at =
        Vector2{off * std::cos(Radians(angle)), off * std::sin(Radians(angle))} + params.a * grow;
    Ellipse(painter, s, at, r, Tint(WithAlpha(color, std::pow(1 - u, 1.2f))));
  }
}

// Keeps no puff between frames: each frame works out from `age` alone where the puffs are,
// collects the visible ones in `puffs_`, and draws them in two passes.
void FxShape::DrawStream(engine::Painter& painter, const Space& s) {
  // Puffs leave the nozzle at `speed` and widen; emission stops after `life` seconds.
  const float travel = params.radius / params.speed;  // seconds from the nozzle to the far end
  std::vector<Puff>& puffs = puffs_;
  puffs.clear();
  for (int i = 0; i < params.count; ++i) {
    // Puffs are spaced evenly over one trip, and a finished one starts again. With 10 puffs, a
    // trip of 0.5 seconds and age 0.2, puff 3 is at 0.4 + 0.3 = 0.7 of the way.
    const float t = std::fmod(age / travel + static_cast<float>(i) / static_cast<float>(params.count), 1.0f);
    const float born = age - t * travel;
    // That puff would have left at 0.2 - 0.35, before the start, so it is skipped. Puffs that left
    // before `life` ran out still finish their trip. The test must come before the cast below, as
    // a negative birth time does not fit an unsigned number.
    if (born < 0 || born > params.life) continue;
    const uint32_t k = static_cast<uint32_t>(i) * 3u + static_cast<uint32_t>(born * 40) * 101u;
    puffs.push_back({t, H(k) - 0.5f, 0.75f + 0.5f * H(k + 1)});
  }
  // Descending distance, so puffs near the nozzle are painted over the far ones.
  std::sort(puffs.begin(), puffs.end(), [](const Puff& p, const Puff& q) { return p.t > q.t; });
  for (const Puff& p : puffs) {  // the body, far end first
    // The square root widens the stream early: a quarter of the way out it has done half its
    // widening.
    const float r = engine::Lerp(params.inner, params.width, std::sqrt(p.t)) * p.size;
    const Color color = Color::Lerp(params.color, params.color2, Clamp01((p.t - 0.2f) / 0.8f));
    // Fades in over the first fourteenth of the trip and out over the last quarter: at 0.9 the
    // factor is 0.4.
    const float fade = std::min(1.0f, p.t * 14) * (p.t > 0.75f ? (1 - p.t) / 0.25f : 1);
    Ellipse(painter, s, {p.t * params.radius, p.y * r * 0.9f + p.t * p.t * 0.35f}, r,
            Tint(WithAlpha(color, fade)));
  }
  // A second pass, not part of the first, so that no body puff covers the core.
  for (const Puff& p : puffs) {  // the hot core, which burns out halfway
    if (p.t > 0.6f) continue;
    const float r = engine::Lerp(params.inner, params.width, std::sqrt(p.t)) * 0.5f * p.size;
    const Color color = Color::Lerp(kFireCore, kFireGold, p.t / 0.6f);
    Ellipse(painter, s, {p.t * params.radius, p.y * r * 0.6f}, r, Tint(WithAlpha(color, 1 - p.t / 0.6f)));
  }
}

void FxShape::DrawCrystals(engine::Painter& painter, const Space& s) {
  const float step = 360.0f / static_cast<float>(std::max(1, params.count));
  for (int i = 0; i < params.count; ++i) {
    const float angle = params.from + step * static_cast<float>(i);
    const float c = std::cos(Radians(angle)), n = std::sin(Radians(angle));
    const float r0 = params.inner, r1 = params.inner + params.radius, mid = (r0 + r1) / 2, w = params.width;
    // A diamond from the inner radius to `inner + radius`, widest halfway. With inner 0.5, radius
    // 1 and width 0.2 it runs from 0.5 to 1.5 and is 0.4 across at 1.0.
    const Vector2 diamond[] = {s.P(c * r0, n * r0), s.P(c * mid - n * w, n * mid + c * w),
                               s.P(c * r1, n * r1), s.P(c * mid + n * w, n * mid - c * w)};
    painter.FillPolygon(diamond, Tint(params.color));
    const Vector2 glint[] = {s.P(c * (r0 + 0.05f), n * (r0 + 0.05f)), s.P(c * r1 * 0.95f, n * r1 * 0.95f)};
    painter.StrokePolyline(glint, w * 0.5f * s.unit, w * 0.15f * s.unit, Tint(params.color2));
  }
}

// A slash whose head runs ahead and slows while its tail follows `inner` seconds later and speeds
// up. From 0 to 120 degrees with life 0.2 and inner 0.1: at 0.1 seconds the arc spans 0 to 90, at
// 0.2 it spans 30 to 120, and at 0.3 the ends meet and it vanishes. A life of 0 gives the whole
// arc, standing still.
void FxShape::DrawArc(engine::Painter& painter, const Space& s) {
  const float sweep = params.life > 0 ? Clamp01(age / params.life) : 1;
  const float head = params.from + (params.to - params.from) * (1 - (1 - sweep) * (1 - sweep));
  const float tailT = params.life > 0 ? Clamp01((age - params.inner) / params.life) : 0;
  const float tail = params.from + (params.to - params.from) * tailT * tailT;
  if (std::abs(head - tail) < 0.5f) return;
  points_.clear();
  for (int i = 0; i <= 24; ++i)
    points_.push_back(s.Polar(params.radius, tail + (head - tail) * static_cast<float>(i) / 24));
  const float w = params.width * s.unit;
  // All three strokes thicken from tail to head, and the later, thinner ones lie on top.
  painter.StrokePolyline(points_, w * 0.2f, w * 2, Tint(WithAlpha(params.color, 0.4f)));
  painter.StrokePolyline(points_, w * 0.1f, w, Tint(params.color));
  painter.StrokePolyline(points_, 0, w * 0.4f, Tint(params.color2));
}

void FxShape::DrawZaps(engine::Painter& painter, const Space& s) {
  const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 389u;
  const float step = 360.0f / static_cast<float>(std::max(1, params.count));
  for (int i = 0; i < params.count; ++i) {
    const uint32_t k = strike + static_cast<uint32_t>(i) * 13u;
    const float angle = Radians(params.from + step * (static_cast<float>(i) + H(k) * 0.8f));
    const Vector2 dir{std::cos(angle), std::sin(angle)};
    const float length = params.radius * (0.55f + 0.45f * H(k + 1));
    // Both ends are measured from the centre, so `length` is the outer radius of the zap and not
    // its extent. The bends scale with it.
    Jagged(s, dir * params.inner, dir * length, 5, length * 0.12f, k + 5);
    StrokeBolt(painter, s, params.width);
  }
}

void FxShape::DrawSegment(engine::Painter& painter, const Space& s) {
  points_.clear();
  // The points follow the arc only and leave out the centre, so the fill is cut off by the chord:
  // 0 to 180 degrees gives a half disc, not a wedge.
  for (int i = 0; i <= 20; ++i)
    points_.push_back(
        s.Polar(params.radius, params.from + (params.to - params.from) * static_cast<float>(i) / 20));
  painter.FillPolygon(points_, Tint(params.color));
}

void FxShape::Update() {
  age += engine().clock.deltaTime;
}

void FxTrail::Update() {
  const float now = static_cast<float>(engine().clock.time);
  const Vector3 p = transform().Position();
  // Storing a point only after a move of 0.03 units keeps a slow or resting object from piling up
  // points.
  if (points_.empty() || Vector3::Distance(points_.back().p, p) > 0.03f) points_.push_back({p, now});
  // Points are stored in time order, so the expired ones are all at the front and counting stops
  // at the first one young enough. An object at rest lets its trail run out in this way.
  size_t old = 0;
  while (old < points_.size() && now - points_[old].time > seconds) ++old;
  points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(old));
}

void FxTrail::Draw(engine::Painter& painter, const engine::WorldView& view) {
  if (points_.size() < 2 || LowGraphicsOn()) return;
  pixels_.clear();
  for (const auto& point : points_) pixels_.push_back(view.ToPixels(point.p));
  // The current position is added for this draw only, since the newest stored point may lag up to
  // 0.03 units behind.
  pixels_.push_back(view.ToPixels(transform().Position()));
  const float w = width * view.pixelsPerUnit;
  // Width grows from nothing at the oldest point to full at the object, with the narrower core
  // painted over it.
  painter.StrokePolyline(pixels_, 0, w, color);
  painter.StrokePolyline(pixels_, 0, w * 0.4f, core);
}

void BeamGlow::Update() {
  age += engine().clock.deltaTime;
}

// Reads the line's first two positions anew on each draw, so the glow follows the beam. Without a
// line, or with fewer than two positions, it draws nothing.
void BeamGlow::Draw(engine::Painter& painter, const engine::WorldView& view) {
  if (!line || line->positionCount() < 2 || thickness <= 0 || LowGraphicsOn()) return;
  const Vector2 ends[] = {view.ToPixels(line->GetPosition(0)), view.ToPixels(line->GetPosition(1))};
  // The two sines keep the factor between 0.85 and 1.15.
  const float shimmer = 1 + 0.1f * std::sin(age * 55) + 0.05f * std::sin(age * 91);
  const float w = thickness * shimmer * view.pixelsPerUnit;
  // From wide and faint to narrow and strong, so the brighter strokes lie on top.
  painter.StrokePolyline(ends, w * 1.5f, w * 1.1f, WithAlpha(kFireRed, 0.35f));
  painter.StrokePolyline(ends, w * 1.0f, w * 0.75f, WithAlpha(kFireOrange, 0.7f));
  painter.StrokePolyline(ends, w * 0.6f, w * 0.45f, WithAlpha(kFireGold, 0.9f));
}

}  // namespace md::scenes::effects
