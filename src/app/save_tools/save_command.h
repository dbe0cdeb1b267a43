#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace md {

// Exit codes of `merge-duel save check` (the other save commands end 0, 1 on failure, 2 on bad use).
namespace save_exit {
enum Code : int { kGood = 0, kRepairable = 1, kUsage = 2, kBroken = 3, kMissing = 4 };
}  // namespace save_exit

// `merge-duel save check|show|restore ...` (`args` after "save"). `contentFolder` holds the new
// player's save that fills in what a save lacks. Writes to `out` and `err`; returns the exit code.
int RunSaveCommand(const std::vector<std::string>& args, const std::string& contentFolder, std::FILE* out,
                   std::FILE* err);

std::string SaveUsageText();

}  // namespace md
