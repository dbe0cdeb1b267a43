#pragma once

#include <functional>

namespace engine::browser {

// In a browser the page owns the loop: `frame` runs once per animation frame (it must never block)
// until it returns false; then `finished` runs. Returns at once, leaving the caller's stack in place.
void RunFrames(std::function<bool()> frame, std::function<void()> finished);

// `changed(hidden)` runs the moment the page is hidden or shown again: a hidden tab runs no frames,
// so what must happen as the player leaves cannot wait for one.
void WatchVisibility(std::function<void(bool hidden)> changed);

// Copies the data folder into the browser's storage now (it is also copied shortly after each save).
void PersistData();

}  // namespace engine::browser
