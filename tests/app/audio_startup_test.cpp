/*
 * Boots the game through the harness and checks that the hub's audio manager already holds clips
 * of real length under the expected names.
 */
#include <gtest/gtest.h>

#include "harness/game_harness.h"
#include "hub/hub_services.h"

namespace md::testing {
namespace {

TEST(AudioStartup, TheHubsSoundsAreSynthesisedAtStartUp) {
  GameHarness game(1);
  game.Boot();
  const engine::ClipLibrary& clips = DatabaseControler::instance->audioManager->clips();
  for (const char* name : {"click", "coin", "whoosh", "music_loop"}) {
    const engine::ClipHandle clip = clips.Get(name);
    // A fatal check, because the length test below dereferences the handle.
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->Length(), 0.01f) << name;
  }
  // An index of -1 means no log line matched, so a logged "preset" message fails the test.
  EXPECT_EQ(game.LogIndex("preset"), -1) << "the shipped presets load without complaint";
}

}  // namespace
}  // namespace md::testing
