#pragma once

#include <cstdint>

namespace engine {

// The kinds of component the UI's draw list and hit tests look for on every element: an object
// knows which it holds (GameObject::componentKinds), so most elements need no look-up at all.
enum UiKind : uint32_t {
  kGraphicKind = 1u << 0,
  kCanvasGroupKind = 1u << 1,
  kDrawOrderKind = 1u << 2,
  kRectMaskKind = 1u << 3,
  kKeyShortcutKind = 1u << 4,
};

}  // namespace engine
