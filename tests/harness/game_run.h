#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace md::testing {

// One run of the real game binary.
struct GameRun {
  int exitCode = -1;
  std::vector<std::string> lines;  // stdout and stderr together

  // Index of the first line containing `fragment` at or after `from`, or -1.
  int Find(const std::string& fragment, int from = 0) const;
};

// Runs the game binary with `arguments`; `prefix` goes before the command (environment settings).
GameRun RunGame(const std::string& arguments, const std::string& prefix = {});
// A prefix that runs the game in a window on a virtual display of its own (Xvfb), or empty when
// xvfb-run is not installed. The display's libraries keep a few allocations to the end, so the leak
// check is off in such runs (the same code is checked for leaks in the headless runs).
std::string VirtualDisplayPrefix();

// The default save as JSON, for a test to change and write as database.txt.
nlohmann::json DefaultSaveJson();
// The default save of a player who has finished the tutorial, so no lesson covers the screen.
nlohmann::json ReturningPlayerSave();
// Writes `save` as the save file of `folder`.
bool WriteSave(const std::string& folder, const nlohmann::json& save);
// The save file of `folder` as JSON; discarded (is_discarded()) when missing or broken.
nlohmann::json ReadSave(const std::string& folder);
// The names of the events in analytics.jsonl of `folder` that start with `prefix`, in order.
std::vector<std::string> AnalyticsEvents(const std::string& folder, const std::string& prefix = {});

}  // namespace md::testing
