#pragma once

#include <span>

#include "platform/core/math.h"

namespace engine {

// One made-up advertisement: a fictional app with its store card and art.
struct AdCreative {
  const char* title;
  const char* tagline;
  const char* callToAction;
  const char* rating;     // out of five
  const char* downloads;  // "10M+"
  const char* hero;       // content path of the big picture
  const char* icon;       // content path of the app icon
  Color backdrop;         // the screen behind the card
  Color glow;             // tint of the light falling from the top
  Color accent;           // call-to-action face
  Color taglineColor;
};

std::span<const AdCreative> AdCreatives();

}  // namespace engine
