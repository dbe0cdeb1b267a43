#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// Parameters shared by the back, elastic and flash families. For the flash eases, the whole part
// of `overshoot` is the number of flashes and `period` damps them (0: none), so OutFlash with the
// defaults (1, 0) equals OutQuad.
struct EaseParams {
  float overshoot = 1.70158f;
  float period = 0;
};
constexpr float kFlashDefaultOvershoot = 1;

// Eased progress for linear progress t in [0, 1]; 0 at t = 0 and 1 at t = 1 (flashes excepted:
// an even flash count ends where it began).
float Evaluate(Ease ease, float t, EaseParams params = {});
// "OutFlash", "InOutQuad", ... as written; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
// Default parameters of an ease (flash eases count flashes, the others overshoot).
EaseParams DefaultParams(Ease ease);

}  // namespace engine
