/*
 * Keeps the made-up advertisements in one constant table and hands out a read-only view of it, so
 * callers pick by index and nothing is copied.
 */
#include "platform/services/ad_creatives.h"

#include <array>

#include "platform/services/overlay_widgets.h"

namespace engine {
namespace {

using overlay::Rgb;

// Values match AdCreative's fields by position; the last four colours are backdrop, glow, accent
// and tagline.
constexpr std::array<AdCreative, 3> kCreatives = {{
    {"Sky Garden Tycoon", "Build a floating island paradise!", "PLAY FREE", "4.8", "10M+",
     "art/ads/hero_sky_garden.svg", "art/ads/icon_sky_garden.svg", Rgb(0x0b2a4a), Rgb(0x4fc3ff),
     Rgb(0x2fd16b), Rgb(0xb8e3ff)},
    {"Pocket Chef Deluxe", "300 recipes. Zero dishes to wash.", "INSTALL", "4.7", "5M+",
     "art/ads/hero_pocket_chef.svg", "art/ads/icon_pocket_chef.svg", Rgb(0x3a1208), Rgb(0xff9a3c),
     Rgb(0xff5a36), Rgb(0xffd9b8)},
    {"Rocket Rally", "Drift through the rings of Saturn!", "PLAY NOW", "4.6", "50M+",
     "art/ads/hero_rocket_rally.svg", "art/ads/icon_rocket_rally.svg", Rgb(0x150a33), Rgb(0xa56bff),
     Rgb(0xff8a1f), Rgb(0xd8c8ff)},
}};

}  // namespace

// References into the span stay valid for the whole run.
std::span<const AdCreative> AdCreatives() {
  return kCreatives;
}

}  // namespace engine
