#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/storage/storage.h"

namespace md::testing {
namespace {

// The banner's rectangle on screen, in canvas units from the top left, as a script's dump gives it.
nlohmann::json BannerAt(const std::string& window) {
  TempFolder folder;
  EXPECT_TRUE(WriteSave(folder.path(), ReturningPlayerSave()));
  const std::string dump = folder.File("dump.jsonl");
  EXPECT_TRUE(engine::Storage::WriteAtomic(
      folder.File("banner.script"),
      "wait 2.5\ntap playGameButton\nwait 4\nexpect adBanner visible\ndump " + dump + "\n"));
  const GameRun run = RunGame("--headless --ads always --seed 1 --window " + window + " --data-dir " +
                              folder.path() + " --script " + folder.File("banner.script"));
  EXPECT_EQ(run.exitCode, 0) << window;
  std::ifstream in(dump);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (object.is_object() && object.value("path", "").ends_with("/adBanner")) return object["screen"];
  }
  ADD_FAILURE() << "no banner at " << window;
  return {};
}

// The banner is laid out on the 1080 x 1920 canvas like the rest of the game: the same share of the
// screen in a small window as on a phone-sized one (a fifth of 1080 pixels in points: 60 % of the width).
TEST(BannerLayout, TakesTheSameShareOfEveryWindow) {
  const nlohmann::json small = BannerAt("540x960"), large = BannerAt("1080x1920");
  ASSERT_TRUE(small.is_array() && large.is_array());
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(small[i].get<double>(), large[i].get<double>(), 2.0) << i;
  EXPECT_NEAR(large[2].get<double>(), 648, 2.0);  // x, y, width, height
  EXPECT_NEAR(large[3].get<double>(), 150, 2.0);
}

}  // namespace
}  // namespace md::testing
