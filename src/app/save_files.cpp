/*
 * Names, finds and creates the kept copies of a save, which lie in the save's own folder under its
 * file name plus a suffix and a number. KeepAside hands out the numbers from 1 upward and
 * KeptSaves reads them back, so both depend on the same suffix and on plain decimal digits. The
 * folder listing is the only record of what is kept.
 */
#include "app/save_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/storage/storage.h"

namespace md {
namespace {

constexpr const char* kKeptSuffix = ".broken-";
// KeepAside tries 1 to 999, so its numbers stay within the four digits that KeptSaves accepts.
constexpr int kMostKept = 1000;

}  // namespace

std::string SavePathIn(const std::string& dataFolder) {
  return engine::Storage::Join(dataFolder, kSaveFileName);
}

std::vector<KeptSave> KeptSaves(const std::string& savePath) {
  namespace fs = std::filesystem;
  const fs::path save(savePath);
  const std::string prefix = save.filename().string() + kKeptSuffix;
  std::vector<KeptSave> kept;
  std::error_code ec;
  const fs::path folder = save.has_parent_path() ? save.parent_path() : fs::path(".");
  // A folder that cannot be opened sets `ec`, which ends the loop at once and leaves the list
  // empty.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // Four digits at most keep std::stoi from overflowing; a name ending in "12x" is skipped.
    if (digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    kept.push_back({std::stoi(digits), (folder / name).string()});
  }
  std::sort(kept.begin(), kept.end(),
            [](const KeptSave& a, const KeptSave& b) { return a.number < b.number; });
  return kept;
}

std::string KeepAside(const std::string& savePath, std::string* error) {
  for (int n = 1; n < kMostKept; ++n) {
    const std::string candidate = savePath + kKeptSuffix + std::to_string(n);
    if (engine::Storage::Exists(candidate)) continue;
    std::string moveError;
    if (engine::Storage::MoveNoReplace(savePath, candidate, &moveError)) return candidate;
    // Taken meanwhile: try the next name; anything else is a real failure.
    if (engine::Storage::Exists(candidate)) continue;
    if (error) *error = moveError;
    return {};
  }
  if (error) *error = "no free name to keep " + savePath + " aside";
  return {};
}

}  // namespace md
