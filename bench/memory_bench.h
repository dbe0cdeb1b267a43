#pragma once

namespace bench {

// The flag that makes md_bench play the rendered session itself, as the child whose peak memory
// the memory figure reads.
inline constexpr const char* kSessionFlag = "--rendered-session";

// Plays `seconds` of game time by autoplay, drawn every frame by the software renderer; 0 on success.
int RunRenderedSession(double seconds);

}  // namespace bench
