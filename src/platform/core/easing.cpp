/*
 * Maps a progress of 0 to 1 to an eased value, with no state kept between calls. Evaluate clamps
 * the progress, then computes the curve in place or through a helper. EaseFromName finds the curve
 * for a name, and DefaultParams gives the parameters to pass along with it. Back and elastic
 * curves can leave the 0 to 1 range on the way, and a flash curve may end at 0, so callers cannot
 * count on a fraction that finishes at 1.
 */
#include "platform/core/easing.h"

#include <array>
#include <cmath>
#include <utility>

#include "platform/core/math.h"

namespace engine {
namespace {

// Four arcs of one parabola. As n is d squared, the first reaches 1 at t = 1/d; each later branch
// measures t from its arc's centre, where the value dips to 0.75, 0.9375 or 0.984375 before it
// climbs back to 1.
float BounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// A sine fading around 1, shifted by a quarter period so that it starts at 0. At t = 1 a small
// remainder could be left, so both ends are fixed. With a period of 0.3, t = 0.15 gives about
// 1.35.
float ElasticOut(float t, float period) {
  if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
  const float p = period > 0 ? period : 0.3f;
  return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
}

// One flash goes from 0 to 1 (odd flashes) or back from 1 to 0 (even flashes) along the base
// curve; `period` > 0 shrinks later flashes towards the final value.
float FlashCurve(float t, float overshoot, float period, float (*base)(float)) {
  // The overshoot is the number of flashes, cut to a whole number of at least 1. With 4 flashes, t
  // = 0.4 is 1.6 flashes in: index 1, local 0.6, running back, so a linear base gives 0.4.
  const int flashes = std::max(1, static_cast<int>(overshoot));
  if (t >= 1) return flashes % 2 == 1 ? 1.0f : 0.0f;
  const float scaled = t * static_cast<float>(flashes);
  // Just below t = 1 the product can round up to the flash count, which would start one flash too
  // many.
  const int index = std::min(flashes - 1, static_cast<int>(scaled));
  const float local = scaled - static_cast<float>(index);
  const bool forward = index % 2 == 0;
  float value = forward ? base(local) : 1 - base(local);
  if (period > 0) {
    const float end = flashes % 2 == 1 ? 1.0f : 0.0f;
    // The first flash keeps its full height (power 0). With a period of 0.5, the 0.4 above is
    // halved towards the end value 0, giving 0.2.
    const float damping = std::pow(1 - std::min(period, 1.0f), static_cast<float>(index));
    value = end + (value - end) * damping;
  }
  return value;
}

float InQuad(float t) {
  return t * t;
}
float OutQuad(float t) {
  return t * (2 - t);
}
float InOutQuad(float t) {
  return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// Plays the curve at half size, then its mirror image: a cubic gives 0.0625 at 0.25 and 0.9375 at
// 0.75.
float InOut(float t, float (*in)(float)) {
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

// The count has to match the list: a spare slot would hold an empty name, which EaseFromName would
// then find.
constexpr std::array<std::pair<std::string_view, Ease>, 35> kNames{{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
    {"Flash", Ease::Flash},
    {"InFlash", Ease::InFlash},
    {"OutFlash", Ease::OutFlash},
    {"InOutFlash", Ease::InOutFlash},
}};

}  // namespace

EaseParams DefaultParams(Ease ease) {
  switch (ease) {
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return {kFlashDefaultOvershoot, 0};
    default:
      return {};
  }
}

float Evaluate(Ease ease, float t, EaseParams params) {
  // Past 1 the circular curves would take the root of a negative number.
  if (t <= 0) t = 0;
  if (t >= 1) t = 1;
  const float s = params.overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return OutQuad(t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return InOut(t, [](float x) { return x * x * x; });
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return InOut(t, [](float x) { return x * x * x * x; });
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - std::pow(1 - t, 5.0f);
    case Ease::InOutQuint:
      return InOut(t, [](float x) { return x * x * x * x * x; });
    case Ease::InExpo:
      return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return InOut(t, [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); });
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InElastic:
      return 1 - ElasticOut(1 - t, params.period);
    case Ease::OutElastic:
      return ElasticOut(t, params.period);
    case Ease::InOutElastic:
      return t < 0.5f ? (1 - ElasticOut(1 - 2 * t, params.period)) / 2
                      : (1 + ElasticOut(2 * t - 1, params.period)) / 2;
    case Ease::InBack:
      // With s = 1.7, t = 0.5 gives -0.0875: the curve backs away below 0 before it rises.
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height, so the overshoot is raised to keep the dip: with s =
      // 1.7 it stays near 0.1, as in InBack.
      const float k = s * 1.525f;
      return t < 0.5f ? (4 * t * t * ((k + 1) * 2 * t - k)) / 2
                      : ((2 * t - 2) * (2 * t - 2) * ((k + 1) * (2 * t - 2) + k) + 2) / 2;
    }
    case Ease::InBounce:
      return 1 - BounceOut(1 - t);
    case Ease::OutBounce:
      return BounceOut(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
    case Ease::Flash:
      return FlashCurve(t, s, params.period, [](float x) { return x; });
    case Ease::InFlash:
      return FlashCurve(t, s, params.period, InQuad);
    case Ease::OutFlash:
      return FlashCurve(t, s, params.period, OutQuad);
    case Ease::InOutFlash:
      return FlashCurve(t, s, params.period, InOutQuad);
  }
  // Reached only by a value that matches no case, which is then treated as linear.
  return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const auto& [text, ease] : kNames)
    if (text == name) return ease;
  return std::nullopt;
}

}  // namespace engine
