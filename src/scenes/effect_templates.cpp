#include "scenes/effect_templates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/play_audio_controller.h"
#include "audio/sfx_prefab_manager.h"
#include "combat/kame_skill_controler.h"
#include "combat/pool_object.h"
#include "combat/prefabs_manager.h"
#include "combat/projectile_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/line_renderer.h"
#include "platform/render/world_drawable.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr int kBehind = 8;  // behind the fighters (10) and their shields
constexpr int kFront = 20;  // above them
constexpr float kOwnSoundVolume = 0.5f;
// A copy that was never launched still goes away; one in flight ends on impact instead.
constexpr float kUnlaunchedSeconds = 1.5f;

constexpr Color Rgb(uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// Palettes, hottest first. Fire is orange and gold like the fire skills' icons, energy and
// lightning blue to violet, ice and spirit pale.
constexpr Color kWhite = Rgb(0xffffff);
constexpr Color kFireCore = Rgb(0xfff6c8), kFireGold = Rgb(0xffc531), kFireOrange = Rgb(0xff7a12),
                kFireRed = Rgb(0xe0300c), kSmoke = Rgb(0x4a3a3a);
constexpr Color kVoltCore = Rgb(0xeefaff), kVoltCyan = Rgb(0x8fe4ff), kVoltBlue = Rgb(0x3d8bff),
                kVoltViolet = Rgb(0x8b5cff);
constexpr Color kIceCore = Rgb(0xf2fcff), kIcePale = Rgb(0xbdeeff), kIceBlue = Rgb(0x5cc6f2);
constexpr Color kGoldCore = Rgb(0xfffbe6), kGold = Rgb(0xffe066), kGoldDeep = Rgb(0xffa918);
constexpr Color kSpiritCore = Rgb(0xf4fbff), kSpirit = Rgb(0xb8e2ff), kSpiritDeep = Rgb(0x6aa8ff);
constexpr Color kSteel = Rgb(0xc9d3de), kSteelDark = Rgb(0x5d6b7b);

Color WithAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

// Stable pseudo-random numbers in [0, 1) for the looks, so that drawing never draws from the
// game's random sequence.
float Hash01(uint32_t seed, uint32_t n) {
  uint32_t h = seed ^ (n * 0x9e3779b9u + 0x7f4a7c15u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

float Radians(float degrees) {
  return degrees * engine::kPi / 180;
}

// Local points of the object to the painter's pixels.
struct Space {
  const Transform& transform;
  const engine::WorldView& view;
  float unit = 1;  // pixels per local unit

  Space(const Transform& t, const engine::WorldView& v) : transform(t), view(v) {
    const Vector2 o = P(0, 0), x = P(1, 0) - o, y = P(0, 1) - o;
    unit = std::sqrt(std::abs(x.x * y.y - x.y * y.x));
  }
  Vector2 P(float x, float y) const { return view.ToPixels(transform.TransformPoint({x, y, 0})); }
  Vector2 P(Vector2 p) const { return P(p.x, p.y); }
  Vector2 Polar(float r, float degrees, Vector2 c = {}) const {
    return P(c.x + r * std::cos(Radians(degrees)), c.y + r * std::sin(Radians(degrees)));
  }
};

enum class Kind {
  Glow,      // soft disc: stacked translucent discs
  Disc,      // solid disc
  Ring,      // circle outline
  Rays,      // spikes from `inner` out to about `radius`
  Star,      // `count`-pointed star, points at `radius`, notches at `inner`
  Blades,    // a throwing star of `count` swept blades
  Bolt,      // jagged lightning from `a` to `b`, re-struck `speed` times a second, `count` branches
  Crackle,   // short jagged arcs round a ball of `radius`, between `from` and `to` degrees
  Flame,     // a flickering tongue along the direction `from`, `radius` long, `inner` wide
  Sparks,    // `count` streaks (or shards) flying out from `inner` by `reach`, or in, repeatedly
  Puffs,     // billowing discs that age from `color` into `color2`
  Stream,    // a jet of flame puffs along +x, `radius` long, widening from `inner` to `width`
  Crystals,  // `count` diamonds standing out around `inner`
  Arc,       // a swoosh along a circle from `from` to `to` degrees, swept in `life` seconds
  Segment,   // a filled circular segment from `from` to `to` degrees
  Zaps,      // `count` bolts out from `inner` to about `radius`, re-struck `speed` times a second
};

struct ShapeParams {
  Kind kind = Kind::Disc;
  Color color = kWhite;
  Color color2 = kWhite;
  float radius = 0.5f;
  float inner = 0;
  float width = 0.1f;
  int count = 8;
  float from = 0, to = 360;
  float speed = 20;
  float life = 0.4f;
  float delay = 0;  // sparks and puffs start this late
  float reach = 1;
  bool inward = false;
  bool shards = false;
  Vector2 a{}, b{};
  int branches = 0;
  float rough = 0;  // stars: how unevenly long their points are
  int order = kFront;
};

// One procedural piece of an effect, drawn in its object's space (so it follows the mirroring,
// rotation and scale of the copy) and animated by its own age.
class FxShape : public engine::WorldDrawable {
 public:
  ShapeParams params;
  float alpha = 1;

  void OnEnable() override {
    age = 0;
    const Vector3 p = transform().Position();
    seed = std::bit_cast<uint32_t>(p.x) * 31u + std::bit_cast<uint32_t>(p.y) * 17u +
           static_cast<uint32_t>(engine().clock.frameCount) * 7u + static_cast<uint32_t>(params.kind);
  }
  void Update() override { age += engine().clock.deltaTime; }

  void Draw(engine::Painter& painter, const engine::WorldView& view) override {
    if (alpha <= 0.001f) return;
    const Space s(transform(), view);
    if (s.unit <= 0) return;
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

 private:
  float age = 0;
  uint32_t seed = 0;
  std::vector<Vector2> points_;          // pixels of the outline being drawn
  std::vector<Vector2> joints_, trunk_;  // local points of a bolt

  Color Tint(Color c) const { return WithAlpha(c, alpha); }
  float H(uint32_t n) const { return Hash01(seed, n); }

  void Ellipse(engine::Painter& painter, const Space& s, Vector2 c, float r, Color color) {
    if (r <= 0 || color.a <= 0) return;
    const int steps = std::clamp(static_cast<int>(r * s.unit * 0.6f), 12, 48);
    points_.clear();
    for (int i = 0; i < steps; ++i)
      points_.push_back(s.Polar(r, 360.0f * static_cast<float>(i) / static_cast<float>(steps), c));
    painter.FillPolygon(points_, color);
  }

  void DrawGlow(engine::Painter& painter, const Space& s) {
    constexpr int kLayers = 12;
    const Color c = Tint(params.color);
    // Equal layers that add up to the colour's own opacity in the middle.
    const float layer = 1 - std::pow(1 - std::clamp(c.a, 0.0f, 0.999f), 1.0f / kLayers);
    for (int k = 0; k < kLayers; ++k)
      Ellipse(painter, s, {}, params.radius * (1 - static_cast<float>(k) / kLayers), {c.r, c.g, c.b, layer});
  }

  void DrawRing(engine::Painter& painter, const Space& s) {
    points_.clear();
    for (int i = 0; i <= 40; ++i) points_.push_back(s.Polar(params.radius, 9.0f * static_cast<float>(i)));
    const float w = params.width * s.unit;
    painter.StrokePolyline(points_, w, w, Tint(params.color));
  }

  void DrawRays(engine::Painter& painter, const Space& s) {
    const float step = 360.0f / static_cast<float>(std::max(1, params.count));
    for (int i = 0; i < params.count; ++i) {
      const float angle =
          params.from + step * (static_cast<float>(i) + (H(static_cast<uint32_t>(i)) - 0.5f) * 0.5f);
      const float length = params.radius * (0.6f + 0.4f * H(static_cast<uint32_t>(i) + 100));
      const float c = std::cos(Radians(angle)), n = std::sin(Radians(angle));
      const float half = params.width / 2;
      const Vector2 ray[] = {s.P(c * params.inner - n * half, n * params.inner + c * half),
                             s.P(c * length, n * length),
                             s.P(c * params.inner + n * half, n * params.inner - c * half)};
      painter.FillPolygon(ray, Tint(i % 2 ? params.color2 : params.color));
    }
  }

  void DrawStar(engine::Painter& painter, const Space& s) {
    const int n = std::max(3, params.count);
    const float step = 360.0f / static_cast<float>(n);
    const Color c = Tint(params.color);
    points_.clear();
    for (int i = 0; i < n; ++i)
      points_.push_back(s.Polar(params.inner, params.from + step * (static_cast<float>(i) + 0.5f)));
    painter.FillPolygon(points_, c);
    for (int i = 0; i < n; ++i) {
      const float angle = params.from + step * static_cast<float>(i);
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

  void DrawBlades(engine::Painter& painter, const Space& s) {
    const int n = std::max(2, params.count);
    const float step = 360.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      const float angle = params.from + step * static_cast<float>(i);
      const Vector2 blade[] = {s.Polar(params.radius, angle), s.Polar(params.inner, angle + step * 0.62f),
                               s.Polar(params.inner * 0.55f, angle - step * 0.2f)};
      painter.FillPolygon(blade, Tint(params.color));
      const Vector2 edge[] = {s.Polar(params.inner * 0.9f, angle + step * 0.5f),
                              s.Polar(params.radius * 0.97f, angle)};
      painter.StrokePolyline(edge, params.width * s.unit, params.width * 0.3f * s.unit, Tint(kWhite));
    }
    Ellipse(painter, s, {}, params.inner * 0.85f, Tint(params.color2));
    Ellipse(painter, s, {}, params.inner * 0.35f, Tint(kSteelDark));
  }

  // The same jagged line for 1/speed seconds, then a new one: lightning flickers.
  void Jagged(const Space& s, Vector2 from, Vector2 to, int segments, float jitter, uint32_t salt) {
    const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 977u + salt;
    const Vector2 d = to - from;
    const float length = d.Length();
    const Vector2 side = length > 0 ? Vector2{-d.y / length, d.x / length} : Vector2{0, 0};
    points_.clear();
    joints_.clear();
    for (int i = 0; i <= segments; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(segments);
      const float off =
          i == 0 || i == segments ? 0 : (H(strike + static_cast<uint32_t>(i)) - 0.5f) * 2 * jitter;
      joints_.push_back(from + d * t + side * off);
      points_.push_back(s.P(joints_.back()));
    }
  }

  void StrokeBolt(engine::Painter& painter, const Space& s, float width) {
    const float w = width * s.unit;
    painter.StrokePolyline(points_, w * 4, w * 2.5f, Tint(WithAlpha(params.color, 0.35f)));
    painter.StrokePolyline(points_, w * 1.8f, w * 1.2f, Tint(params.color));
    painter.StrokePolyline(points_, w * 0.8f, w * 0.5f, Tint(params.color2));
  }

  void DrawBolt(engine::Painter& painter, const Space& s) {
    const int segments = std::max(2, static_cast<int>((params.b - params.a).Length() / 0.45f));
    Jagged(s, params.a, params.b, segments, params.inner, 0);
    StrokeBolt(painter, s, params.width);
    // Branches split off a bend of the trunk and fork away towards the end.
    trunk_ = joints_;
    const Vector2 d = params.b - params.a;
    const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 131u;
    for (int k = 0; k < params.branches; ++k) {
      const float t = 0.2f + 0.55f * H(strike + 50 + static_cast<uint32_t>(k));
      const Vector2 start = trunk_[static_cast<size_t>(t * static_cast<float>(segments))];
      const float side = (k % 2 ? 1.0f : -1.0f) * (0.5f + 0.6f * H(strike + 70 + static_cast<uint32_t>(k)));
      const Vector2 end = start + d * (0.18f + 0.12f * H(strike + 90 + static_cast<uint32_t>(k))) +
                          Vector2{-d.y, d.x} * (0.12f * side);
      Jagged(s, start, end, 4, params.inner * 0.6f, 300 + static_cast<uint32_t>(k) * 17);
      StrokeBolt(painter, s, params.width * 0.55f);
    }
  }

  void DrawCrackle(engine::Painter& painter, const Space& s) {
    const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 613u;
    for (int k = 0; k < params.count; ++k) {
      const uint32_t base = strike + static_cast<uint32_t>(k) * 41u;
      const float sweep = std::min(params.to - params.from, 50 + 70 * H(base + 1));
      const float start = params.from + H(base) * (params.to - params.from - sweep);
      points_.clear();
      for (int i = 0; i <= 6; ++i) {
        const float r = params.radius * (1 + (H(base + 2 + static_cast<uint32_t>(i)) - 0.3f) * params.inner);
        points_.push_back(s.Polar(r, start + sweep * static_cast<float>(i) / 6));
      }
      StrokeBolt(painter, s, params.width);
    }
  }

  void DrawFlame(engine::Painter& painter, const Space& s) {
    const float flicker = 1 + 0.16f * std::sin(age * params.speed + H(1) * 6.28f) +
                          0.08f * std::sin(age * params.speed * 2.3f + H(2) * 6.28f);
    const auto tongue = [&](float length, float width, float back, Color color) {
      const float c = std::cos(Radians(params.from)), n = std::sin(Radians(params.from));
      const auto at = [&](float x, float y) { return s.P(c * (x - back) - n * y, n * (x - back) + c * y); };
      points_.clear();
      for (int i = 0; i <= 6; ++i) {  // the round back
        const float a = Radians(90 + 180.0f * static_cast<float>(i) / 6);
        points_.push_back(at(width * std::cos(a), width * std::sin(a)));
      }
      for (int i = 1; i <= 6; ++i) {  // down one side to the tip and back up the other
        const float t = static_cast<float>(i) / 6;
        points_.push_back(at(length * t, -width * std::pow(1 - t, 0.7f)));
      }
      for (int i = 5; i >= 1; --i) {
        const float t = static_cast<float>(i) / 6;
        points_.push_back(at(length * t, width * std::pow(1 - t, 0.7f)));
      }
      painter.FillPolygon(points_, Tint(color));
    };
    const float length = params.radius * flicker;
    tongue(length, params.inner, 0, params.color);
    tongue(length * 0.62f, params.inner * 0.62f, params.inner * 0.25f, params.color2);
    tongue(length * 0.3f, params.inner * 0.35f, params.inner * 0.4f, WithAlpha(kFireCore, 0.9f));
  }

  void DrawSparks(engine::Painter& painter, const Space& s) {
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
        distance = params.inner + reach * (1 - u * u);
        fade = std::min(1.0f, u * 4) * (0.6f + 0.4f * u);
      } else {
        u = Clamp01((age - params.delay - 0.06f * H(k + 2)) / params.life);
        if (u <= 0) continue;
        const float eased = 1 - (1 - u) * (1 - u);
        distance = params.inner + reach * eased;
        fade = 1 - u;
      }
      if (fade <= 0) continue;
      const float c = std::cos(Radians(angle)), n = std::sin(Radians(angle));
      const Color color = Tint(WithAlpha(i % 3 == 0 ? params.color2 : params.color, fade));
      if (params.shards) {
        const float size = params.radius * (0.6f + 0.4f * H(k + 3)) * (params.inward ? 1 : 1 - 0.5f * u);
        const float spin = Radians(angle + age * 360 * (H(k + 4) - 0.5f) * 2);
        const float sc = std::cos(spin), sn = std::sin(spin);
        const float x = c * distance, y = n * distance, w = size * 0.4f;
        const Vector2 shard[] = {s.P(x + sc * size, y + sn * size), s.P(x - sn * w, y + sc * w),
                                 s.P(x - sc * size * 0.6f, y - sn * size * 0.6f),
                                 s.P(x + sn * w, y - sc * w)};
        painter.FillPolygon(shard, color);
      } else {
        const float length = params.radius * (params.inward ? 1 : 1 - 0.6f * u);
        const float tail = params.inward ? distance + length : std::max(params.inner, distance - length);
        const Vector2 streak[] = {s.P(c * tail, n * tail), s.P(c * distance, n * distance)};
        const float w = params.width * s.unit * (params.inward ? 1 : 1 - 0.5f * u);
        painter.StrokePolyline(streak, w * 0.3f, w, color);
      }
    }
  }

  void DrawPuffs(engine::Painter& painter, const Space& s) {
    for (int i = 0; i < params.count; ++i) {
      const uint32_t k = static_cast<uint32_t>(i) * 5u;
      const float u = Clamp01((age - params.delay - 0.12f * H(k)) / params.life);
      if (u <= 0 || u >= 1) continue;
      const float grow = 1 - (1 - u) * (1 - u);
      const float angle = params.from + (params.to - params.from) * H(k + 1);
      const float off = params.reach * (0.3f + 0.7f * H(k + 2)) * (0.35f + 0.65f * grow);
      const float r = params.radius * (0.45f + 0.35f * H(k + 3)) * (0.5f + 0.7f * grow);
      const Color color = Color::Lerp(params.color, params.color2, Clamp01(u * 1.4f));
      const Vector2 at =
          Vector2{off * std::cos(Radians(angle)), off * std::sin(Radians(angle))} + params.a * grow;
      Ellipse(painter, s, at, r, Tint(WithAlpha(color, std::pow(1 - u, 1.2f))));
    }
  }

  void DrawStream(engine::Painter& painter, const Space& s) {
    // Puffs leave the nozzle at `speed` and widen; emission stops after `life` seconds.
    const float travel = params.radius / params.speed;  // seconds from the nozzle to the far end
    struct Puff {
      float t, y, size;
    };
    std::vector<Puff> puffs;
    for (int i = 0; i < params.count; ++i) {
      const float t =
          std::fmod(age / travel + static_cast<float>(i) / static_cast<float>(params.count), 1.0f);
      const float born = age - t * travel;
      if (born < 0 || born > params.life) continue;
      const uint32_t k = static_cast<uint32_t>(i) * 3u + static_cast<uint32_t>(born * 40) * 101u;
      puffs.push_back({t, H(k) - 0.5f, 0.75f + 0.5f * H(k + 1)});
    }
    std::sort(puffs.begin(), puffs.end(), [](const Puff& p, const Puff& q) { return p.t > q.t; });
    for (const Puff& p : puffs) {  // the body, far end first
      const float r = engine::Lerp(params.inner, params.width, std::sqrt(p.t)) * p.size;
      const Color color = Color::Lerp(params.color, params.color2, Clamp01((p.t - 0.2f) / 0.8f));
      const float fade = std::min(1.0f, p.t * 14) * (p.t > 0.75f ? (1 - p.t) / 0.25f : 1);
      Ellipse(painter, s, {p.t * params.radius, p.y * r * 0.9f + p.t * p.t * 0.35f}, r,
              Tint(WithAlpha(color, fade)));
    }
    for (const Puff& p : puffs) {  // the hot core, which burns out halfway
      if (p.t > 0.6f) continue;
      const float r = engine::Lerp(params.inner, params.width, std::sqrt(p.t)) * 0.5f * p.size;
      const Color color = Color::Lerp(kFireCore, kFireGold, p.t / 0.6f);
      Ellipse(painter, s, {p.t * params.radius, p.y * r * 0.6f}, r, Tint(WithAlpha(color, 1 - p.t / 0.6f)));
    }
  }

  void DrawCrystals(engine::Painter& painter, const Space& s) {
    const float step = 360.0f / static_cast<float>(std::max(1, params.count));
    for (int i = 0; i < params.count; ++i) {
      const float angle = params.from + step * static_cast<float>(i);
      const float c = std::cos(Radians(angle)), n = std::sin(Radians(angle));
      const float r0 = params.inner, r1 = params.inner + params.radius, mid = (r0 + r1) / 2, w = params.width;
      const Vector2 diamond[] = {s.P(c * r0, n * r0), s.P(c * mid - n * w, n * mid + c * w),
                                 s.P(c * r1, n * r1), s.P(c * mid + n * w, n * mid - c * w)};
      painter.FillPolygon(diamond, Tint(params.color));
      const Vector2 glint[] = {s.P(c * (r0 + 0.05f), n * (r0 + 0.05f)), s.P(c * r1 * 0.95f, n * r1 * 0.95f)};
      painter.StrokePolyline(glint, w * 0.5f * s.unit, w * 0.15f * s.unit, Tint(params.color2));
    }
  }

  void DrawArc(engine::Painter& painter, const Space& s) {
    const float sweep = params.life > 0 ? Clamp01(age / params.life) : 1;
    const float head = params.from + (params.to - params.from) * (1 - (1 - sweep) * (1 - sweep));
    const float tailT = params.life > 0 ? Clamp01((age - params.inner) / params.life) : 0;
    const float tail = params.from + (params.to - params.from) * tailT * tailT;
    if (std::abs(head - tail) < 0.5f) return;
    points_.clear();
    for (int i = 0; i <= 24; ++i)
      points_.push_back(s.Polar(params.radius, tail + (head - tail) * static_cast<float>(i) / 24));
    const float w = params.width * s.unit;
    painter.StrokePolyline(points_, w * 0.2f, w * 2, Tint(WithAlpha(params.color, 0.4f)));
    painter.StrokePolyline(points_, w * 0.1f, w, Tint(params.color));
    painter.StrokePolyline(points_, 0, w * 0.4f, Tint(params.color2));
  }

  void DrawZaps(engine::Painter& painter, const Space& s) {
    const uint32_t strike = static_cast<uint32_t>(age * params.speed) * 389u;
    const float step = 360.0f / static_cast<float>(std::max(1, params.count));
    for (int i = 0; i < params.count; ++i) {
      const uint32_t k = strike + static_cast<uint32_t>(i) * 13u;
      const float angle = Radians(params.from + step * (static_cast<float>(i) + H(k) * 0.8f));
      const Vector2 dir{std::cos(angle), std::sin(angle)};
      const float length = params.radius * (0.55f + 0.45f * H(k + 1));
      Jagged(s, dir * params.inner, dir * length, 5, length * 0.12f, k + 5);
      StrokeBolt(painter, s, params.width);
    }
  }

  void DrawSegment(engine::Painter& painter, const Space& s) {
    points_.clear();
    for (int i = 0; i <= 20; ++i)
      points_.push_back(
          s.Polar(params.radius, params.from + (params.to - params.from) * static_cast<float>(i) / 20));
    painter.FillPolygon(points_, Tint(params.color));
  }
};

// A fading streak behind a moving copy, in world space.
class FxTrail : public engine::WorldDrawable {
 public:
  Color color = kWhite, core = kWhite;
  float width = 0.5f;     // world units at the head
  float seconds = 0.14f;  // how far back it reaches

  void OnEnable() override { points_.clear(); }
  void Update() override {
    const float now = static_cast<float>(engine().clock.time);
    const Vector3 p = transform().Position();
    if (points_.empty() || Vector3::Distance(points_.back().p, p) > 0.03f) points_.push_back({p, now});
    while (!points_.empty() && now - points_.front().time > seconds) points_.pop_front();
  }
  void Draw(engine::Painter& painter, const engine::WorldView& view) override {
    if (points_.size() < 2) return;
    pixels_.clear();
    for (const auto& point : points_) pixels_.push_back(view.ToPixels(point.p));
    pixels_.push_back(view.ToPixels(transform().Position()));
    const float w = width * view.pixelsPerUnit;
    painter.StrokePolyline(pixels_, 0, w, color);
    painter.StrokePolyline(pixels_, 0, w * 0.4f, core);
  }

 private:
  struct Point {
    Vector3 p;
    float time;
  };
  std::deque<Point> points_;
  std::vector<Vector2> pixels_;
};

// The beam's glow around its line: wider, paler strokes that flare up, shimmer and die away.
class BeamGlow : public engine::WorldDrawable {
 public:
  engine::LineRenderer* line = nullptr;
  float thickness = 0;  // tweened: 0 to 1 and back

  void OnEnable() override { age = 0; }
  void Update() override { age += engine().clock.deltaTime; }
  void Draw(engine::Painter& painter, const engine::WorldView& view) override {
    if (!line || line->positionCount() < 2 || thickness <= 0) return;
    const Vector2 ends[] = {view.ToPixels(line->GetPosition(0)), view.ToPixels(line->GetPosition(1))};
    const float shimmer = 1 + 0.1f * std::sin(age * 55) + 0.05f * std::sin(age * 91);
    const float w = thickness * shimmer * view.pixelsPerUnit;
    painter.StrokePolyline(ends, w * 1.5f, w * 1.1f, WithAlpha(kFireRed, 0.35f));
    painter.StrokePolyline(ends, w * 1.0f, w * 0.75f, WithAlpha(kFireOrange, 0.7f));
    painter.StrokePolyline(ends, w * 0.6f, w * 0.45f, WithAlpha(kFireGold, 0.9f));
  }

 private:
  float age = 0;
};

// Runs a copy's motions each time it is shown, and ends it after its time.
class FxPlay : public engine::Component {
 public:
  float lifetime = 1;
  bool endsItself = true;  // pooled copies are hidden by their pool instead
  std::vector<std::function<void()>> onShow;

  void OnEnable() override {
    engine().tweens.Kill(this);
    for (const auto& start : onShow) start();
    if (endsItself)
      engine().tweens.Create(&gameObject(), this, lifetime, [](float) {}).OnComplete([this] { End(); });
  }
  void OnDisable() override { engine().tweens.Kill(this); }

  // A tween that dies with the copy and restarts with each showing.
  engine::Tween& Animate(float seconds, std::function<void(float)> apply) {
    return engine().tweens.Create(&gameObject(), this, seconds, std::move(apply));
  }

 private:
  void End() {
    // A projectile in flight ends on impact.
    if (auto* flight = gameObject().GetComponent<ProjectileManager>(); flight && flight->IsActive()) return;
    engine().Destroy(&gameObject());
  }
};

// Builds one effect: a root (the copy; the handlers mirror its scale) with layers below it.
class Fx {
 public:
  Fx(engine::Engine& engine, GameObject* parent, const char* name, float lifetime)
      : root(engine.CreateObject(name, parent)), engine_(engine) {
    play = root->AddComponent<FxPlay>();
    play->lifetime = lifetime;
  }

  GameObject* Layer(GameObject* parent = nullptr, Vector3 at = {}, float scale = 1) {
    GameObject* layer = engine_.CreateObject("layer", parent ? parent : root);
    layer->transform.localPosition = at;
    layer->transform.localScale = {scale, scale, 1};
    return layer;
  }
  FxShape* Shape(GameObject* layer, const ShapeParams& params) {
    auto* shape = layer->AddComponent<FxShape>();
    shape->params = params;
    shape->sortingOrder = params.order;
    return shape;
  }

  // Motions, restarted each time the copy is shown.
  void Scale(GameObject* layer, float from, float to, float seconds, Ease ease = Ease::OutBack,
             float delay = 0) {
    Transform* t = &layer->transform;
    const Vector3 base = t->localScale;  // the layer's own shape, kept
    Tween(
        seconds, delay, ease,
        [t, from, base] {
          t->localScale = {base.x * from, base.y * from, 1};
        },
        [t, from, to, base](float p) {
          const float v = engine::Lerp(from, to, p);
          t->localScale = {base.x * v, base.y * v, 1};
        });
  }
  void Move(GameObject* layer, Vector3 by, float seconds, Ease ease = Ease::OutCubic, float delay = 0) {
    Transform* t = &layer->transform;
    const Vector3 base = t->localPosition;
    Tween(
        seconds, delay, ease, [t, base] { t->localPosition = base; },
        [t, base, by](float p) { t->localPosition = base + by * p; });
  }
  void Fade(FxShape* shape, float from, float to, float seconds, float delay = 0, Ease ease = Ease::InQuad) {
    Tween(
        seconds, delay, ease, [shape, from] { shape->alpha = from; },
        [shape, from, to](float p) { shape->alpha = engine::Lerp(from, to, p); });
  }
  // Shown at once, gone over the last `seconds` of `lifetime`.
  void FadeOut(FxShape* shape, float seconds) { Fade(shape, 1, 0, seconds, play->lifetime - seconds); }
  void Spin(GameObject* layer, float degreesPerSecond) {
    Transform* t = &layer->transform;
    play->onShow.push_back([play = play, t, degreesPerSecond] {
      play->Animate(1, [t, degreesPerSecond](float p) { t->localRotation = p * degreesPerSecond; })
          .SetEase(Ease::Linear)
          .SetLoops(-1);
    });
  }
  void Pulse(GameObject* layer, float amount, float period) {
    Transform* t = &layer->transform;
    const Vector3 base = t->localScale;
    play->onShow.push_back([play = play, t, base, amount, period] {
      t->localScale = base;
      play->Animate(period / 2, [t, base, amount](float p) { t->localScale = base * (1 + amount * p); })
          .SetEase(Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
    });
  }

  GameObject* root;
  FxPlay* play;

 private:
  // The builder is gone by the time a copy is shown: motions hold on to the copy's own parts only.
  void Tween(float seconds, float delay, Ease ease, std::function<void()> reset,
             std::function<void(float)> apply) {
    play->onShow.push_back(
        [play = play, seconds, delay, ease, reset = std::move(reset), apply = std::move(apply)] {
          reset();
          play->Animate(seconds, apply).SetEase(ease).SetDelay(delay);
        });
  }

  engine::Engine& engine_;
};

// ---- pieces shared by several looks ----

// A flash, a shock ring and flying sparks: the body of every impact.
void Burst(Fx& fx, float size, Color glow, Color spark, Color spark2, int sparks) {
  GameObject* flash = fx.Layer();
  FxShape* halo =
      fx.Shape(flash, {.kind = Kind::Glow, .color = WithAlpha(glow, 0.75f), .radius = size * 0.7f});
  fx.Scale(flash, 0.4f, 1.1f, 0.16f, Ease::OutCubic);
  fx.Fade(halo, 1, 0, 0.26f, 0.06f);
  GameObject* wave = fx.Layer();
  FxShape* ring = fx.Shape(wave, {.kind = Kind::Ring,
                                  .color = WithAlpha(spark, 0.8f),
                                  .radius = size * 0.5f,
                                  .width = size * 0.03f,
                                  .order = kFront + 1});
  fx.Scale(wave, 0.3f, 1.2f, 0.24f, Ease::OutCubic);
  fx.Fade(ring, 1, 0, 0.2f, 0.04f);
  GameObject* bits = fx.Layer();
  fx.Shape(bits, {.kind = Kind::Sparks,
                  .color = spark,
                  .color2 = spark2,
                  .radius = size * 0.2f,
                  .inner = size * 0.15f,
                  .width = size * 0.05f,
                  .count = sparks,
                  .life = 0.3f,
                  .reach = size * 0.55f,
                  .order = kFront + 3});
  GameObject* core = fx.Layer();
  FxShape* white = fx.Shape(
      core,
      {.kind = Kind::Disc, .color = WithAlpha(kWhite, 0.95f), .radius = size * 0.13f, .order = kFront + 4});
  fx.Scale(core, 0.6f, 1.3f, 0.06f, Ease::OutQuad);
  fx.Fade(white, 1, 0, 0.1f, 0.05f);
}

// A comic-book hit: a jagged star in two colours that pops out and fades.
void Pow(Fx& fx, float size, Color outer, Color inner, float seconds) {
  GameObject* pop = fx.Layer();
  pop->transform.localRotation = 12;
  FxShape* back = fx.Shape(pop, {.kind = Kind::Star,
                                 .color = outer,
                                 .radius = size * 0.5f,
                                 .inner = size * 0.24f,
                                 .count = 10,
                                 .rough = 0.35f,
                                 .order = kFront + 2});
  FxShape* front = fx.Shape(pop, {.kind = Kind::Star,
                                  .color = inner,
                                  .color2 = kWhite,
                                  .radius = size * 0.34f,
                                  .inner = size * 0.17f,
                                  .count = 10,
                                  .rough = 0.3f,
                                  .order = kFront + 2});
  fx.Scale(pop, 0.3f, 1, 0.08f, Ease::OutBack);
  fx.Scale(pop, 1, 1.15f, seconds, Ease::Linear, 0.08f);
  fx.Fade(back, 1, 0, seconds * 0.5f, seconds * 0.5f);
  fx.Fade(front, 1, 0, seconds * 0.5f, seconds * 0.4f);
}

// A fireball of billowing puffs, hot in the middle, that leaves smoke rising.
void Fireball(Fx& fx, float size, float seconds) {
  GameObject* smoke = fx.Layer();
  fx.Shape(smoke, {.kind = Kind::Puffs,
                   .color = WithAlpha(kSmoke, 0.75f),
                   .color2 = WithAlpha(kSmoke, 0.0f),
                   .radius = size * 0.3f,
                   .count = 6,
                   .life = seconds * 0.7f,
                   .delay = seconds * 0.25f,
                   .reach = size * 0.3f,
                   .a = {0, size * 0.35f},
                   .order = kFront});
  GameObject* body = fx.Layer();
  fx.Shape(body, {.kind = Kind::Puffs,
                  .color = kFireOrange,
                  .color2 = WithAlpha(kFireRed, 0.8f),
                  .radius = size * 0.36f,
                  .count = 9,
                  .life = seconds * 0.6f,
                  .reach = size * 0.42f,
                  .a = {0, size * 0.12f},
                  .order = kFront + 1});
  GameObject* hot = fx.Layer();
  fx.Shape(hot, {.kind = Kind::Puffs,
                 .color = kFireCore,
                 .color2 = kFireGold,
                 .radius = size * 0.24f,
                 .count = 6,
                 .life = seconds * 0.4f,
                 .reach = size * 0.22f,
                 .order = kFront + 2});
}

// The flight part of a projectile: the component that flies it and a trail behind it.
void Flies(Fx& fx, engine::ObjectTemplate impact, Color trail, Color trailCore, float trailWidth) {
  fx.play->lifetime = kUnlaunchedSeconds;
  fx.root->AddComponent<ProjectileManager>()->impactPrefab = std::move(impact);
  auto* streak = fx.Layer()->AddComponent<FxTrail>();
  streak->color = trail;
  streak->core = trailCore;
  streak->width = trailWidth;
  streak->sortingOrder = kFront - 1;
}

// ---- impacts ----

GameObject* BuildMeleeHit(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "MeleeFx", 0.45f);
  fx.play->endsItself = false;
  Burst(fx, 1.5f, kFireGold, kFireCore, kFireGold, 8);
  Pow(fx, 1.5f, kFireOrange, kFireGold, 0.3f);
  return fx.root;
}

GameObject* BuildHitImpact(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "hit_impactV7", 0.45f);
  Burst(fx, 1.8f, kGold, kGoldCore, kGold, 10);
  Pow(fx, 1.8f, kGoldDeep, kGold, 0.32f);
  return fx.root;
}

GameObject* BuildBombExplosion(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Explosion_Bomb_V3", 0.9f);
  Fireball(fx, 2.4f, 0.9f);
  Burst(fx, 2.4f, kFireGold, kFireGold, kFireCore, 14);
  return fx.root;
}

GameObject* BuildLightningExplosion(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Explosion_Lightning", 0.55f);
  Burst(fx, 2.0f, kVoltBlue, kVoltCyan, kVoltCore, 10);
  GameObject* bolts = fx.Layer();
  FxShape* zaps = fx.Shape(bolts, {.kind = Kind::Zaps,
                                   .color = kVoltBlue,
                                   .color2 = kVoltCore,
                                   .radius = 1.2f,
                                   .inner = 0.15f,
                                   .width = 0.045f,
                                   .count = 7,
                                   .speed = 20,
                                   .order = kFront + 2});
  fx.Scale(bolts, 0.4f, 1, 0.1f, Ease::OutCubic);
  fx.Fade(zaps, 1, 0, 0.25f, 0.28f, Ease::OutFlash);
  GameObject* ball = fx.Layer();
  FxShape* glow = fx.Shape(
      ball, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.9f), .radius = 0.45f, .order = kFront + 1});
  fx.Fade(glow, 1, 0, 0.3f, 0.15f);
  return fx.root;
}

GameObject* BuildFireExplosion(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Explosion_Fire", 0.65f);
  Fireball(fx, 1.7f, 0.65f);
  Burst(fx, 1.6f, kFireOrange, kFireGold, kFireCore, 9);
  return fx.root;
}

GameObject* BuildFireImpact(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Impact_Fire_Lv3", 0.75f);
  GameObject* tongues = fx.Layer();
  std::vector<FxShape*> flames;
  for (int i = 0; i < 7; ++i) {
    const float angle = 20 + 51.4f * static_cast<float>(i) + 18 * Hash01(7, static_cast<uint32_t>(i));
    flames.push_back(fx.Shape(tongues, {.kind = Kind::Flame,
                                        .color = kFireRed,
                                        .color2 = kFireOrange,
                                        .radius = 0.8f + 0.35f * Hash01(9, static_cast<uint32_t>(i)),
                                        .inner = 0.2f,
                                        .from = angle,
                                        .speed = 34,
                                        .order = kFront + 1}));
  }
  fx.Scale(tongues, 0.2f, 1, 0.18f, Ease::OutBack);
  fx.Spin(tongues, 60);
  for (FxShape* flame : flames) fx.Fade(flame, 1, 0, 0.3f, 0.25f);
  Fireball(fx, 2.1f, 0.75f);
  Burst(fx, 2.3f, kFireGold, kFireGold, kFireCore, 14);
  return fx.root;
}

GameObject* BuildIceShatter(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Impact_Ice", 0.55f);
  Burst(fx, 1.8f, kIceBlue, kIcePale, kIceCore, 0);
  GameObject* shards = fx.Layer();
  fx.Shape(shards, {.kind = Kind::Sparks,
                    .color = kIcePale,
                    .color2 = kIceCore,
                    .radius = 0.2f,
                    .inner = 0.15f,
                    .count = 12,
                    .life = 0.5f,
                    .reach = 1.1f,
                    .shards = true,
                    .order = kFront + 2});
  GameObject* frost = fx.Layer();
  FxShape* crystals = fx.Shape(frost, {.kind = Kind::Crystals,
                                       .color = WithAlpha(kIcePale, 0.9f),
                                       .color2 = kWhite,
                                       .radius = 0.55f,
                                       .inner = 0.1f,
                                       .width = 0.12f,
                                       .count = 6,
                                       .from = 90});
  fx.Scale(frost, 0.3f, 1, 0.12f, Ease::OutBack);
  fx.Fade(crystals, 1, 0, 0.25f, 0.25f);
  return fx.root;
}

GameObject* BuildSpiritBlast(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Impact_Spirit", 0.8f);
  GameObject* dome = fx.Layer();
  FxShape* glow = fx.Shape(dome, {.kind = Kind::Glow, .color = WithAlpha(kSpiritDeep, 0.9f), .radius = 1.5f});
  fx.Scale(dome, 0.3f, 1.1f, 0.3f, Ease::OutCubic);
  fx.Fade(glow, 1, 0, 0.45f, 0.3f);
  GameObject* light = fx.Layer();
  fx.Shape(light, {.kind = Kind::Puffs,
                   .color = kSpiritCore,
                   .color2 = WithAlpha(kSpirit, 0.6f),
                   .radius = 0.8f,
                   .count = 8,
                   .life = 0.7f,
                   .reach = 1.1f,
                   .order = kFront + 1});
  Burst(fx, 2.8f, kSpirit, kSpiritCore, kSpirit, 16);
  return fx.root;
}

GameObject* BuildThunder(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "ThunderFx", 0.5f);
  // It lands at the opponent's feet; the bolt comes down from above the view.
  GameObject* ground = fx.Layer({}, {0, 0.05f, 0});
  ground->transform.localScale = {1, 0.35f, 1};
  FxShape* splash =
      fx.Shape(ground, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.9f), .radius = 1.3f});
  fx.Fade(splash, 1, 0, 0.3f, 0.2f);
  GameObject* sky = fx.Layer();
  FxShape* bolt = fx.Shape(sky, {.kind = Kind::Bolt,
                                 .color = kVoltBlue,
                                 .color2 = kWhite,
                                 .inner = 0.35f,
                                 .width = 0.09f,
                                 .speed = 18,
                                 .a = {0, 10},
                                 .b = {0, 0},
                                 .branches = 3,
                                 .order = kFront + 2});
  fx.Fade(bolt, 1, 0, 0.22f, 0.26f, Ease::OutFlash);
  GameObject* bits = fx.Layer({}, {0, 0.1f, 0});
  fx.Shape(bits, {.kind = Kind::Sparks,
                  .color = kVoltCyan,
                  .color2 = kWhite,
                  .radius = 0.25f,
                  .inner = 0.1f,
                  .width = 0.06f,
                  .count = 10,
                  .from = 10,
                  .to = 170,
                  .life = 0.35f,
                  .reach = 1.0f,
                  .order = kFront + 1});
  GameObject* flash = fx.Layer({}, {0, 0.3f, 0});
  FxShape* white = fx.Shape(flash, {.kind = Kind::Disc, .color = WithAlpha(kWhite, 0.9f), .radius = 0.35f});
  fx.Scale(flash, 0.5f, 1.4f, 0.1f, Ease::OutQuad);
  fx.Fade(white, 1, 0, 0.15f, 0.05f);
  return fx.root;
}

// ---- wind-ups and charges ----

GameObject* BuildKickSwoosh(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "fx_handPunch", 0.4f);
  // A whirl of wind and dust round the foot the kick turns on. Flat and even about the ground
  // line, it reads the same when the opponent's copy is turned upside down.
  GameObject* whirl = fx.Layer({}, {0.2f, 0.05f, 0});
  whirl->transform.localScale = {1, 0.32f, 1};
  std::vector<FxShape*> parts = {
      fx.Shape(whirl, {.kind = Kind::Arc,
                       .color = kFireOrange,
                       .color2 = kFireCore,
                       .radius = 1.0f,
                       .inner = 0.1f,
                       .width = 0.5f,
                       .from = 200,
                       .to = 520,
                       .life = 0.2f,
                       .order = kFront + 1}),
      fx.Shape(whirl, {.kind = Kind::Arc,
                       .color = WithAlpha(kFireGold, 0.8f),
                       .color2 = kWhite,
                       .radius = 1.3f,
                       .inner = 0.08f,
                       .width = 0.3f,
                       .from = 230,
                       .to = 480,
                       .life = 0.18f,
                       .order = kFront + 1}),
  };
  fx.Scale(whirl, 0.6f, 1.1f, 0.35f, Ease::OutCubic);
  GameObject* dust = fx.Layer({}, {0.2f, 0, 0});
  dust->transform.localScale = {1, 0.45f, 1};
  fx.Shape(dust, {.kind = Kind::Puffs,
                  .color = WithAlpha(Rgb(0xe8d2b0), 0.8f),
                  .color2 = WithAlpha(Rgb(0xb89a7a), 0),
                  .radius = 0.35f,
                  .count = 7,
                  .life = 0.35f,
                  .reach = 1.1f,
                  .order = kFront});
  GameObject* lines = fx.Layer({}, {0.4f, 0.05f, 0});
  fx.Shape(lines, {.kind = Kind::Sparks,
                   .color = WithAlpha(kWhite, 0.9f),
                   .color2 = kFireGold,
                   .radius = 0.5f,
                   .inner = 0.2f,
                   .width = 0.06f,
                   .count = 4,
                   .from = -12,
                   .to = 12,
                   .life = 0.25f,
                   .reach = 1.2f,
                   .order = kFront + 2});
  for (FxShape* part : parts) fx.FadeOut(part, 0.15f);
  return fx.root;
}

GameObject* BuildTeleportFlash(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "star_flash_v1", 0.45f);
  GameObject* glowLayer = fx.Layer();
  FxShape* glow =
      fx.Shape(glowLayer, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.85f), .radius = 1.2f});
  fx.Scale(glowLayer, 0.4f, 1, 0.12f, Ease::OutCubic);
  fx.Fade(glow, 1, 0, 0.3f, 0.12f);
  GameObject* flare = fx.Layer();
  fx.Shape(flare, {.kind = Kind::Star,
                   .color = kVoltCyan,
                   .color2 = kWhite,
                   .radius = 1.5f,
                   .inner = 0.12f,
                   .count = 4,
                   .from = 90,
                   .order = kFront + 1});
  GameObject* small = fx.Layer(flare, {}, 0.55f);
  small->transform.localRotation = 45;
  fx.Shape(small, {.kind = Kind::Star,
                   .color = kWhite,
                   .radius = 1.2f,
                   .inner = 0.1f,
                   .count = 4,
                   .from = 90,
                   .order = kFront + 2});
  // Opens fast, then folds back to a point.
  fx.Scale(flare, 0.1f, 1, 0.12f, Ease::OutBack);
  fx.Scale(flare, 1, 0, 0.25f, Ease::InCubic, 0.18f);
  fx.Spin(flare, 120);
  GameObject* bits = fx.Layer();
  fx.Shape(bits, {.kind = Kind::Sparks,
                  .color = kVoltCyan,
                  .color2 = kWhite,
                  .radius = 0.12f,
                  .inner = 0.3f,
                  .count = 8,
                  .life = 0.4f,
                  .reach = 0.9f,
                  .shards = true,
                  .order = kFront + 1});
  return fx.root;
}

GameObject* BuildFireFist(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Fire_Ball_Lv2", 0.45f);
  GameObject* ball = fx.Layer();
  FxShape* glow =
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(kFireOrange, 0.85f), .radius = 0.6f});
  FxShape* flames[3];
  for (int i = 0; i < 3; ++i)
    flames[i] = fx.Shape(ball, {.kind = Kind::Flame,
                                .color = kFireRed,
                                .color2 = kFireGold,
                                .radius = 0.7f,
                                .inner = 0.24f - 0.04f * static_cast<float>(i),
                                .from = 150 + 30.0f * static_cast<float>(i),
                                .speed = 28 + 6.0f * static_cast<float>(i),
                                .order = kFront + 1});
  FxShape* core =
      fx.Shape(ball, {.kind = Kind::Disc, .color = kFireCore, .radius = 0.17f, .order = kFront + 2});
  fx.Scale(ball, 0, 1, 0.12f, Ease::OutBack);
  for (FxShape* s : {glow, flames[0], flames[1], flames[2], core}) fx.FadeOut(s, 0.1f);
  return fx.root;
}

GameObject* BuildAura(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Aura_V24", 0.7f);
  // Round the whole body: the point is the fighter's middle, the feet about 1.5 below.
  GameObject* body = fx.Layer({}, {0, 0.1f, 0});
  body->transform.localScale = {0.8f, 1.3f, 1};
  FxShape* glow = fx.Shape(
      body, {.kind = Kind::Glow, .color = WithAlpha(kGold, 0.65f), .radius = 1.5f, .order = kBehind});
  fx.Fade(glow, 0, 1, 0.1f, 0, Ease::OutQuad);
  fx.Fade(glow, 1, 0, 0.25f, 0.45f);
  GameObject* tongues = fx.Layer({}, {0, -1.5f, 0});
  std::vector<FxShape*> flames;
  for (int i = 0; i < 9; ++i) {
    const float x = -1.0f + 0.25f * static_cast<float>(i);
    GameObject* at = fx.Layer(tongues, {x, 0.15f * (1 - std::abs(x)), 0});
    flames.push_back(fx.Shape(at, {.kind = Kind::Flame,
                                   .color = WithAlpha(kGoldDeep, 0.75f),
                                   .color2 = WithAlpha(kGold, 0.85f),
                                   .radius = 3.3f - 1.5f * std::abs(x),
                                   .inner = 0.3f,
                                   .from = 90 + 10 * x,
                                   .speed = 22 + 3.0f * static_cast<float>(i),
                                   .order = i % 2 ? kBehind : kFront}));
  }
  fx.Scale(tongues, 0.2f, 1, 0.18f, Ease::OutBack);
  for (FxShape* flame : flames) fx.Fade(flame, 1, 0, 0.25f, 0.45f);
  GameObject* rising = fx.Layer({}, {0, -1.4f, 0});
  fx.Shape(rising, {.kind = Kind::Sparks,
                    .color = kGold,
                    .color2 = kGoldCore,
                    .radius = 0.35f,
                    .inner = 0.2f,
                    .width = 0.07f,
                    .count = 12,
                    .from = 65,
                    .to = 115,
                    .life = 0.6f,
                    .reach = 3.4f,
                    .order = kFront + 1});
  return fx.root;
}

GameObject* BuildLightningFist(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Lightning_Ball_Lv3", 0.6f);
  GameObject* ball = fx.Layer();
  std::vector<FxShape*> parts = {
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(kVoltViolet, 0.85f), .radius = 0.7f}),
      fx.Shape(
          ball,
          {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.8f), .radius = 0.38f, .order = kFront + 1}),
      fx.Shape(ball, {.kind = Kind::Crackle,
                      .color = kVoltViolet,
                      .color2 = kVoltCore,
                      .radius = 0.36f,
                      .inner = 0.5f,
                      .width = 0.035f,
                      .count = 4,
                      .speed = 20,
                      .order = kFront + 2}),
      fx.Shape(ball, {.kind = Kind::Disc, .color = kVoltCore, .radius = 0.15f, .order = kFront + 3}),
  };
  fx.Scale(ball, 0, 1, 0.15f, Ease::OutBack);
  GameObject* beat = fx.Layer(ball);
  parts.push_back(fx.Shape(beat, {.kind = Kind::Ring,
                                  .color = WithAlpha(kVoltCyan, 0.7f),
                                  .radius = 0.45f,
                                  .width = 0.03f,
                                  .order = kFront + 1}));
  fx.Pulse(beat, 0.25f, 0.2f);
  for (FxShape* s : parts) fx.FadeOut(s, 0.1f);
  return fx.root;
}

GameObject* BuildFlamethrower(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Flamethrower_001", 0.75f);
  GameObject* jet = fx.Layer();
  fx.Shape(jet, {.kind = Kind::Stream,
                 .color = kFireOrange,
                 .color2 = WithAlpha(kFireRed, 0.45f),
                 .radius = 4.2f,
                 .inner = 0.12f,
                 .width = 0.62f,
                 .count = 26,
                 .speed = 11,
                 .life = 0.5f});
  GameObject* nozzle = fx.Layer();
  FxShape* glow = fx.Shape(
      nozzle, {.kind = Kind::Glow, .color = WithAlpha(kFireGold, 0.8f), .radius = 0.5f, .order = kFront + 1});
  fx.Pulse(nozzle, 0.2f, 0.12f);
  fx.Fade(glow, 1, 0, 0.15f, 0.5f);
  return fx.root;
}

GameObject* BuildShockWaveShield(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "ShockWaveShield5x6_0", 0.55f);
  // A curved wall of light before the hand, facing the opponent, sending waves their way.
  GameObject* wall = fx.Layer({}, {-1.1f, 0, 0});
  wall->transform.localScale = {0.75f, 1, 1};
  std::vector<FxShape*> parts = {
      fx.Shape(wall, {.kind = Kind::Segment,
                      .color = WithAlpha(kVoltCyan, 0.45f),
                      .radius = 1.75f,
                      .from = -56,
                      .to = 56}),
      fx.Shape(wall, {.kind = Kind::Arc,
                      .color = WithAlpha(kVoltCyan, 0.7f),
                      .color2 = kWhite,
                      .radius = 1.45f,
                      .width = 0.05f,
                      .from = -48,
                      .to = 48,
                      .life = 0,
                      .order = kFront + 1}),
      fx.Shape(wall, {.kind = Kind::Arc,
                      .color = kVoltBlue,
                      .color2 = kVoltCore,
                      .radius = 1.75f,
                      .width = 0.14f,
                      .from = -58,
                      .to = 58,
                      .life = 0,
                      .order = kFront + 1}),
      fx.Shape(wall, {.kind = Kind::Crackle,
                      .color = kVoltCyan,
                      .color2 = kWhite,
                      .radius = 1.72f,
                      .inner = 0.06f,
                      .width = 0.03f,
                      .count = 2,
                      .from = -58,
                      .to = 58,
                      .speed = 16,
                      .order = kFront + 2}),
  };
  fx.Scale(wall, 0.2f, 1, 0.14f, Ease::OutBack);
  for (FxShape* part : parts) fx.FadeOut(part, 0.15f);
  for (int i = 0; i < 3; ++i) {
    GameObject* wave = fx.Layer({}, {-1.1f, 0, 0});
    wave->transform.localScale = {0.75f, 1, 1};
    FxShape* ring = fx.Shape(wave, {.kind = Kind::Arc,
                                    .color = WithAlpha(kVoltCyan, 0.8f),
                                    .color2 = kWhite,
                                    .radius = 1.75f,
                                    .width = 0.07f,
                                    .from = -40,
                                    .to = 40,
                                    .life = 0});
    const float delay = 0.06f + 0.13f * static_cast<float>(i);
    fx.Move(wave, {1.4f, 0, 0}, 0.3f, Ease::OutQuad, delay);
    fx.Fade(ring, 1, 0, 0.3f, delay, Ease::InQuad);
  }
  return fx.root;
}

GameObject* BuildIceForming(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Ice_Ball_Lv1_Demo", 0.45f);
  GameObject* gather = fx.Layer();
  fx.Shape(gather, {.kind = Kind::Sparks,
                    .color = kIcePale,
                    .color2 = kWhite,
                    .radius = 0.12f,
                    .inner = 0.2f,
                    .count = 8,
                    .life = 0.3f,
                    .reach = 0.9f,
                    .inward = true,
                    .shards = true});
  GameObject* ball = fx.Layer();
  std::vector<FxShape*> parts = {
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(kIceBlue, 0.8f), .radius = 0.55f}),
      fx.Shape(
          ball,
          {.kind = Kind::Disc, .color = WithAlpha(kIcePale, 0.9f), .radius = 0.22f, .order = kFront + 1}),
      fx.Shape(ball, {.kind = Kind::Disc, .color = kIceCore, .radius = 0.1f, .order = kFront + 2}),
  };
  fx.Scale(ball, 0, 1, 0.38f, Ease::OutCubic);
  for (FxShape* s : parts) fx.FadeOut(s, 0.06f);
  return fx.root;
}

// A ball held before the chest that swells while gathering light from around it.
GameObject* BuildChargeBall(engine::Engine& engine, GameObject* parent, const char* name, float seconds,
                            float size, Color deep, Color mid, Color core, bool crackles) {
  Fx fx(engine, parent, name, seconds);
  GameObject* gather = fx.Layer();
  FxShape* sparks = fx.Shape(gather, {.kind = Kind::Sparks,
                                      .color = mid,
                                      .color2 = core,
                                      .radius = 0.25f * size,
                                      .inner = 0.3f * size,
                                      .width = 0.04f,
                                      .count = 10,
                                      .life = 0.3f,
                                      .reach = 1.1f * size,
                                      .inward = true});
  GameObject* ball = fx.Layer();
  std::vector<FxShape*> parts = {
      sparks,
      fx.Shape(ball, {.kind = Kind::Glow, .color = WithAlpha(deep, 0.85f), .radius = 0.75f * size}),
      fx.Shape(
          ball,
          {.kind = Kind::Glow, .color = WithAlpha(mid, 0.9f), .radius = 0.42f * size, .order = kFront + 1}),
      fx.Shape(ball, {.kind = Kind::Disc, .color = core, .radius = 0.17f * size, .order = kFront + 2}),
  };
  if (crackles)
    parts.push_back(fx.Shape(ball, {.kind = Kind::Crackle,
                                    .color = mid,
                                    .color2 = kWhite,
                                    .radius = 0.4f * size,
                                    .inner = 0.5f,
                                    .width = 0.03f,
                                    .count = 3,
                                    .speed = 18,
                                    .order = kFront + 3}));
  fx.Scale(ball, 0.15f, 1, seconds * 0.8f, Ease::OutQuad);
  GameObject* beat = fx.Layer(ball);
  parts.push_back(fx.Shape(beat, {.kind = Kind::Ring,
                                  .color = WithAlpha(mid, 0.6f),
                                  .radius = 0.55f * size,
                                  .width = 0.035f,
                                  .order = kFront + 1}));
  fx.Pulse(beat, -0.35f, 0.25f);
  for (FxShape* s : parts) fx.FadeOut(s, 0.08f);
  return fx.root;
}

// ---- projectiles ----

GameObject* BuildEnergyStar(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Energy_Star", kUnlaunchedSeconds);
  Flies(fx, {"hit_impactV7", BuildHitImpact}, WithAlpha(kGoldDeep, 0.55f), WithAlpha(kGoldCore, 0.8f), 0.45f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kGold, 0.7f), .radius = 0.6f});
  GameObject* star = fx.Layer(look);
  fx.Shape(star, {.kind = Kind::Star,
                  .color = kGold,
                  .color2 = kGoldCore,
                  .radius = 0.42f,
                  .inner = 0.19f,
                  .count = 5,
                  .from = 90,
                  .order = kFront + 1});
  fx.Spin(star, -540);
  fx.Pulse(look, 0.12f, 0.18f);
  return fx.root;
}

GameObject* BuildSpinningBlade(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Spinning_Blade", kUnlaunchedSeconds);
  Flies(fx, {"hit_impactV7", BuildHitImpact}, WithAlpha(kSteel, 0.35f), WithAlpha(kWhite, 0.6f), 0.5f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.35f), .radius = 0.55f});
  fx.Shape(look, {.kind = Kind::Ring,
                  .color = WithAlpha(kSteel, 0.3f),
                  .radius = 0.36f,
                  .width = 0.12f,
                  .order = kFront + 1});
  GameObject* blade = fx.Layer(look);
  fx.Shape(blade, {.kind = Kind::Blades,
                   .color = kSteel,
                   .color2 = kSteelDark,
                   .radius = 0.5f,
                   .inner = 0.14f,
                   .width = 0.035f,
                   .count = 4,
                   .order = kFront + 2});
  // Clockwise towards the opponent: the bot's mirrored copy turns the other way.
  fx.Spin(blade, -1080);
  return fx.root;
}

GameObject* BuildLightBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Light_Ball_Lv1", kUnlaunchedSeconds);
  Flies(fx, {"hit_impactV7", BuildHitImpact}, WithAlpha(kGold, 0.5f), WithAlpha(kWhite, 0.85f), 0.42f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kGold, 0.75f), .radius = 0.55f});
  GameObject* rays = fx.Layer(look);
  fx.Shape(rays, {.kind = Kind::Rays,
                  .color = WithAlpha(kGoldCore, 0.85f),
                  .color2 = WithAlpha(kGold, 0.85f),
                  .radius = 0.55f,
                  .inner = 0.15f,
                  .width = 0.08f,
                  .count = 8,
                  .order = kFront + 1});
  fx.Spin(rays, 200);
  fx.Shape(look, {.kind = Kind::Disc, .color = kWhite, .radius = 0.2f, .order = kFront + 2});
  fx.Pulse(look, 0.15f, 0.16f);
  return fx.root;
}

GameObject* BuildIceBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "Projectile_Ice_Ball_Lv1", kUnlaunchedSeconds);
  Flies(fx, {"Impact_Ice", BuildIceShatter}, WithAlpha(kIceBlue, 0.5f), WithAlpha(kIceCore, 0.8f), 0.5f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kIceBlue, 0.7f), .radius = 0.6f});
  GameObject* crystals = fx.Layer(look);
  fx.Shape(crystals, {.kind = Kind::Crystals,
                      .color = kIcePale,
                      .color2 = kWhite,
                      .radius = 0.22f,
                      .inner = 0.2f,
                      .width = 0.08f,
                      .count = 6,
                      .order = kFront + 1});
  fx.Spin(crystals, 240);
  fx.Shape(look,
           {.kind = Kind::Disc, .color = WithAlpha(kIcePale, 0.95f), .radius = 0.24f, .order = kFront + 2});
  fx.Shape(look, {.kind = Kind::Disc, .color = kIceCore, .radius = 0.12f, .order = kFront + 3});
  return fx.root;
}

GameObject* BuildBlueEnergyBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "BestBlueEnergyBall_0", kUnlaunchedSeconds);
  Flies(fx, {"Explosion_Lightning", BuildLightningExplosion}, WithAlpha(kVoltBlue, 0.55f),
        WithAlpha(kVoltCore, 0.8f), 0.6f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kVoltBlue, 0.85f), .radius = 0.65f});
  fx.Shape(look,
           {.kind = Kind::Glow, .color = WithAlpha(kVoltCyan, 0.9f), .radius = 0.34f, .order = kFront + 1});
  fx.Shape(look, {.kind = Kind::Crackle,
                  .color = kVoltBlue,
                  .color2 = kVoltCore,
                  .radius = 0.38f,
                  .inner = 0.5f,
                  .width = 0.035f,
                  .count = 3,
                  .speed = 22,
                  .order = kFront + 2});
  fx.Shape(look, {.kind = Kind::Disc, .color = kVoltCore, .radius = 0.14f, .order = kFront + 3});
  fx.Pulse(look, 0.1f, 0.14f);
  return fx.root;
}

GameObject* BuildSpiritBall(engine::Engine& engine, GameObject* parent) {
  Fx fx(engine, parent, "KinhKhiProjectile", kUnlaunchedSeconds);
  Flies(fx, {"Impact_Spirit", BuildSpiritBlast}, WithAlpha(kSpiritDeep, 0.45f), WithAlpha(kSpiritCore, 0.7f),
        0.9f);
  GameObject* look = fx.Layer();
  fx.Shape(look, {.kind = Kind::Glow, .color = WithAlpha(kSpiritDeep, 0.8f), .radius = 0.95f});
  fx.Shape(look,
           {.kind = Kind::Glow, .color = WithAlpha(kSpirit, 0.9f), .radius = 0.6f, .order = kFront + 1});
  GameObject* swirl = fx.Layer(look);
  fx.Shape(swirl, {.kind = Kind::Arc,
                   .color = WithAlpha(kSpiritCore, 0.7f),
                   .color2 = kWhite,
                   .radius = 0.48f,
                   .width = 0.07f,
                   .from = 0,
                   .to = 150,
                   .life = 0,
                   .order = kFront + 2});
  fx.Shape(swirl, {.kind = Kind::Arc,
                   .color = WithAlpha(kSpiritCore, 0.7f),
                   .color2 = kWhite,
                   .radius = 0.48f,
                   .width = 0.07f,
                   .from = 180,
                   .to = 330,
                   .life = 0,
                   .order = kFront + 2});
  fx.Spin(swirl, 300);
  fx.Shape(look, {.kind = Kind::Disc, .color = kSpiritCore, .radius = 0.26f, .order = kFront + 3});
  fx.Pulse(look, 0.08f, 0.2f);
  return fx.root;
}

// ---- the beam ----

GameObject* BuildBeam(engine::Engine& engine, GameObject* parent) {
  constexpr float kSeconds = 0.6f;
  Fx fx(engine, parent, "Laserbeam3", kSeconds);
  auto* line = fx.root->AddComponent<engine::LineRenderer>();
  line->color = kFireCore;
  line->sortingOrder = kFront + 2;
  auto* glow = fx.root->AddComponent<BeamGlow>();
  glow->line = line;
  glow->sortingOrder = kFront + 1;
  fx.play->onShow.push_back([play = fx.play, glow, line] {
    glow->thickness = 0;
    line->color = kFireCore;
    play->Animate(0.08f, [glow](float p) { glow->thickness = 0.9f * p; }).SetEase(Ease::OutQuad);
    play->Animate(0.2f,
                  [glow, line](float p) {
                    glow->thickness = 0.9f * (1 - p);
                    line->color = WithAlpha(kFireCore, 1 - p);
                  })
        .SetDelay(kSeconds - 0.2f)
        .SetEase(Ease::InQuad);
  });
  // The base piece: the flare where the beam leaves the hands, just in front of them.
  GameObject* base = fx.Layer(nullptr, {0.15f, 0, 0});
  std::vector<FxShape*> parts = {
      fx.Shape(
          base,
          {.kind = Kind::Glow, .color = WithAlpha(kFireOrange, 0.9f), .radius = 0.85f, .order = kFront + 3}),
      fx.Shape(base, {.kind = Kind::Disc, .color = kFireCore, .radius = 0.28f, .order = kFront + 4}),
  };
  GameObject* rays = fx.Layer(base);
  parts.push_back(fx.Shape(rays, {.kind = Kind::Rays,
                                  .color = WithAlpha(kFireGold, 0.9f),
                                  .color2 = kFireCore,
                                  .radius = 0.8f,
                                  .inner = 0.15f,
                                  .width = 0.12f,
                                  .count = 9,
                                  .order = kFront + 3}));
  fx.Spin(rays, 400);
  fx.Pulse(base, 0.12f, 0.1f);
  for (FxShape* s : parts) fx.FadeOut(s, 0.2f);
  auto* beam = fx.root->AddComponent<KameSkillControler>();
  beam->bcobjet = base;
  return fx.root;
}

// ---- the table ----

using Build = GameObject* (*)(engine::Engine&, GameObject*);

GameObject* BuildBlueCharge(engine::Engine& e, GameObject* p) {
  return BuildChargeBall(e, p, "BlueBallDemo", 0.7f, 1, kVoltBlue, kVoltCyan, kVoltCore, true);
}
GameObject* BuildFireCharge(engine::Engine& e, GameObject* p) {
  return BuildChargeBall(e, p, "Charge_Fire", 0.85f, 1.1f, kFireOrange, kFireGold, kFireCore, false);
}
GameObject* BuildSpiritCharge(engine::Engine& e, GameObject* p) {
  return BuildChargeBall(e, p, "kinhKhiDemo", 1.0f, 1.5f, kSpiritDeep, kSpirit, kSpiritCore, false);
}

struct Look {
  engine::ObjectTemplate PrefabsManager::*field;
  const char* name;
  Build build;
  const char* clip = nullptr;  // its own sound, where no handler sounds it
};

#define MD_LOOK(field, ...)                     \
  Look {                                        \
    &PrefabsManager::field, #field, __VA_ARGS__ \
  }

const Look kLooks[] = {
    MD_LOOK(fx_handPunch, BuildKickSwoosh),
    MD_LOOK(hit_impactV7, BuildHitImpact),
    MD_LOOK(star_flash_v1, BuildTeleportFlash),
    MD_LOOK(Projectile_Fire_Ball_Lv2, BuildFireFist),
    MD_LOOK(Explosion_Bomb_V3, BuildBombExplosion),
    MD_LOOK(Aura_V24, BuildAura),
    MD_LOOK(Projectile_Lightning_Ball_Lv3, BuildLightningFist),
    MD_LOOK(Explosion_Lightning, BuildLightningExplosion),
    MD_LOOK(Laserbeam3, BuildBeam),
    MD_LOOK(Projectile_Energy_Star, BuildEnergyStar),
    MD_LOOK(Projectile_Spinning_Blade, BuildSpinningBlade),
    MD_LOOK(Flamethrower_001, BuildFlamethrower),
    MD_LOOK(Explosion_Fire, BuildFireExplosion, "explosion"),
    MD_LOOK(ShockWaveShield5x6_0, BuildShockWaveShield),
    MD_LOOK(Projectile_Light_Ball_Lv1, BuildLightBall),
    MD_LOOK(Projectile_Ice_Ball_Lv1, BuildIceBall),
    MD_LOOK(Projectile_Ice_Ball_Lv1_Demo, BuildIceForming),
    MD_LOOK(BestBlueEnergyBall_0, BuildBlueEnergyBall),
    MD_LOOK(BlueBallDemo, BuildBlueCharge),
    MD_LOOK(Charge_Fire, BuildFireCharge),
    MD_LOOK(Impact_Fire_Lv3, BuildFireImpact, "fire"),
    MD_LOOK(kinhKhiDemo, BuildSpiritCharge),
    MD_LOOK(KinhKhiProjectile, BuildSpiritBall),
    MD_LOOK(ThunderFx, BuildThunder),
};

#undef MD_LOOK

}  // namespace

void FillEffectTemplates(PrefabsManager& prefabs, const engine::ClipLibrary* clips) {
  for (const Look& look : kLooks) {
    engine::ClipHandle clip = look.clip && clips ? clips->Get(look.clip) : nullptr;
    prefabs.*look.field = {look.name, [build = look.build, clip](engine::Engine& engine, GameObject* parent) {
                             GameObject* root = build(engine, parent);
                             if (clip) {
                               auto* source = root->AddComponent<engine::AudioSource>();
                               source->clip = clip;
                               source->volume = kOwnSoundVolume;
                               root->AddComponent<PlayAudioController>();
                             }
                             return root;
                           }};
  }
}

engine::ObjectTemplate MeleeFxTemplate(AudioManager* audio) {
  return {"MeleeFx", [audio = engine::Weak<AudioManager>(audio)](engine::Engine& engine, GameObject* parent) {
            GameObject* root = BuildMeleeHit(engine, parent);
            auto* source = root->AddComponent<engine::AudioSource>();
            source->clip = audio ? audio->clips().Get("punch") : nullptr;
            source->volume = kOwnSoundVolume;
            auto* pooled = root->AddComponent<PoolObject>();
            pooled->poolType = PoolType::MeleeFx;
            pooled->deactivationDelay = 1;
            return root;
          }};
}

engine::ObjectTemplate OneShotSoundTemplate() {
  return {"SFXPrefab", [](engine::Engine& engine, GameObject* parent) {
            GameObject* root = engine.CreateObject("SFXPrefab", parent);
            root->AddComponent<engine::AudioSource>();
            root->AddComponent<SFXPrefabManager>();
            return root;
          }};
}

}  // namespace md::scenes
