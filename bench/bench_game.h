#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/core/engine.h"

namespace md {
class Autoplay;
}

namespace bench {

constexpr double kStep = 1.0 / 60.0;
constexpr uint64_t kSeed = 7;  // every run plays the same game

// Seconds on a steady clock.
double Now();

// This process's own folder under the temporary folder: benchmarks run side by side (two
// checkouts, a child process) must not play on each other's saves.
std::string RunFolder();
// Removes RunFolder() and what it holds.
void RemoveRunFolder();

// A fresh data folder named `name` in RunFolder(), holding a returning player's save
// with items on the board, so fights last; `allSkins` owns every skin of the collection, `lowGraphics`
// has the low graphics switch on.
std::string PrepareFolder(const std::string& name, bool allSkins = false, bool lowGraphics = false);

engine::EngineConfig Config(const std::string& folder);

// SDL's software renderer drawing every frame into memory at 1080 x 1920, as a window would.
std::unique_ptr<engine::SdlBackend> Offscreen(engine::Log& log);

// Boots the lobby and runs until start-up has ended (bar full, play button shown).
void PastStartUp(engine::Engine& game);

// What one frame of a played game was.
struct FrameInfo {
  double seconds = 0;        // the engine frame alone, without the player's decisions
  bool fighting = false;     // the fight was on before and after it
  bool board = false;        // the board between fights, nothing loading or ending
  bool spawned = false;      // objects were created or destroyed
  uint64_t allocations = 0;  // heap allocations of this thread inside the frame
};

// The game played by the built-in player (autoplay) from the lobby, frame after frame.
class PlayedGame {
 public:
  PlayedGame(engine::Backend& backend, const std::string& folder);
  ~PlayedGame();
  PlayedGame(const PlayedGame&) = delete;
  PlayedGame& operator=(const PlayedGame&) = delete;

  engine::Engine& engine() { return *engine_; }
  FrameInfo Step();
  // The battle's fight is on now (before the next frame).
  bool Fighting() const;
  // The board between fights shows now, past the battle's first frames.
  bool OnBoard() const;
  int fights() const { return fights_; }
  double gameSeconds() const;

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<md::Autoplay> player_;
  int fights_ = 0;
  int lastLoad_ = 0;
  long framesSinceLoad_ = 0;
  bool printStacks_ = false;  // MD_BENCH_ALLOCATION_STACKS set: steady fight frames print what allocated
};

}  // namespace bench
