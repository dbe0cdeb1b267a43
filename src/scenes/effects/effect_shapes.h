#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/world_drawable.h"

namespace engine {
class LineRenderer;
}

// The drawing library of the battle's effects: palettes and the procedural shapes they are drawn with.
namespace md::scenes::effects {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr int kBehind = 8;  // behind the fighters (10) and their shields
constexpr int kFront = 20;  // above them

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

inline Color WithAlpha(Color c, float a) {
  return {c.r, c.g, c.b, c.a * a};
}

// Stable pseudo-random numbers in [0, 1) for the looks, so that drawing never draws from the
// game's random sequence.
inline float Hash01(uint32_t seed, uint32_t n) {
  uint32_t h = seed ^ (n * 0x9e3779b9u + 0x7f4a7c15u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

struct Space;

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

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Draw(engine::Painter& painter, const engine::WorldView& view) override;

 private:
  float age = 0;
  uint32_t seed = 0;
  static constexpr size_t kOutlinePoints = 64;
  std::vector<Vector2> points_;          // pixels of the outline being drawn
  std::vector<Vector2> joints_, trunk_;  // local points of a bolt
  struct Puff {
    float t, y, size;
  };
  std::vector<Puff> puffs_;  // a stream's puffs this frame, room kept

  Color Tint(Color c) const { return WithAlpha(c, alpha); }
  float H(uint32_t n) const { return Hash01(seed, n); }

  void DrawKind(engine::Painter& painter, const Space& s);
  void Ellipse(engine::Painter& painter, const Space& s, Vector2 c, float r, Color color);
  void DrawGlow(engine::Painter& painter, const Space& s);
  void DrawRing(engine::Painter& painter, const Space& s);
  void DrawRays(engine::Painter& painter, const Space& s);
  void DrawStar(engine::Painter& painter, const Space& s);
  void DrawBlades(engine::Painter& painter, const Space& s);
  void Jagged(const Space& s, Vector2 from, Vector2 to, int segments, float jitter, uint32_t salt);
  void StrokeBolt(engine::Painter& painter, const Space& s, float width);
  void DrawBolt(engine::Painter& painter, const Space& s);
  void DrawCrackle(engine::Painter& painter, const Space& s);
  void DrawFlame(engine::Painter& painter, const Space& s);
  void DrawSparks(engine::Painter& painter, const Space& s);
  void DrawPuffs(engine::Painter& painter, const Space& s);
  void DrawStream(engine::Painter& painter, const Space& s);
  void DrawCrystals(engine::Painter& painter, const Space& s);
  void DrawArc(engine::Painter& painter, const Space& s);
  void DrawZaps(engine::Painter& painter, const Space& s);
  void DrawSegment(engine::Painter& painter, const Space& s);
};

// A fading streak behind a moving copy, in world space.
class FxTrail : public engine::WorldDrawable {
 public:
  Color color = kWhite, core = kWhite;
  float width = 0.5f;     // world units at the head
  float seconds = 0.14f;  // how far back it reaches

  void OnEnable() override {
    points_.clear();
    points_.reserve(kPoints);
    pixels_.reserve(kPoints + 1);  // and the head
  }
  void Update() override;
  void Draw(engine::Painter& painter, const engine::WorldView& view) override;

 private:
  struct Point {
    Vector3 p;
    float time;
  };
  static constexpr size_t kPoints = 64;  // a streak's points at 60 frames a second, with room
  // Oldest first; a vector (its room kept) rather than a deque, whose blocks come and go.
  std::vector<Point> points_;
  std::vector<Vector2> pixels_;
};

// The beam's glow around its line: wider, paler strokes that flare up, shimmer and die away.
class BeamGlow : public engine::WorldDrawable {
 public:
  engine::LineRenderer* line = nullptr;
  float thickness = 0;  // tweened: 0 to 1 and back

  void OnEnable() override { age = 0; }
  void Update() override;
  void Draw(engine::Painter& painter, const engine::WorldView& view) override;

 private:
  float age = 0;
};

}  // namespace md::scenes::effects
