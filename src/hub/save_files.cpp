#include "hub/save_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/storage/storage.h"

namespace md {
namespace {

constexpr const char* kKeptSuffix = ".broken-";
constexpr int kMostKept = 1000;
constexpr size_t kMostNumberDigits = 4;
// "20250314-101502": the date, a dash and the time of day.
constexpr size_t kDateDigits = 8, kTimeDigits = 6;
constexpr size_t kStampLength = kDateDigits + 1 + kTimeDigits;
// Saves kept aside in one second beyond the first get "-2" and on, up to this.
constexpr int kMostInOneSecond = 1000;

bool Digits(std::string_view text, size_t from, size_t count) {
  if (count == 0 || from + count > text.size()) return false;
  return std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool IsNumberLabel(std::string_view label) {
  return !label.empty() && label.size() <= kMostNumberDigits && Digits(label, 0, label.size());
}

// Numbers first, by number; then names from the time as they were made ("-2" after the name
// without it, "-10" after "-9").
using SortKey = std::tuple<bool, std::string, int>;

std::optional<SortKey> SortKeyOf(const std::string& label) {
  if (IsNumberLabel(label)) return SortKey{false, {}, std::stoi(label)};
  if (label.size() < kStampLength || !Digits(label, 0, kDateDigits) || label[kDateDigits] != '-' ||
      !Digits(label, kDateDigits + 1, kTimeDigits))
    return std::nullopt;
  const std::string stamp = label.substr(0, kStampLength);
  if (label.size() == kStampLength) return SortKey{true, stamp, 1};
  const std::string_view rest = std::string_view(label).substr(kStampLength + 1);
  if (label[kStampLength] != '-' || !IsNumberLabel(rest)) return std::nullopt;
  return SortKey{true, stamp, std::stoi(std::string(rest))};
}

// Anything at all stands there, also a link that leads nowhere.
bool Taken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string TimeLabel(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  char text[32] = "00000000-000000";
  if (gmtime_r(&seconds, &utc)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Moves `savePath` to `candidate` unless something is there; false with `taken` when it was.
bool MoveTo(const std::string& savePath, const std::string& candidate, bool& taken, std::string* error) {
  taken = Taken(candidate);
  if (taken) return false;
  std::string moveError;
  if (engine::Storage::MoveNoReplace(savePath, candidate, &moveError)) return true;
  // Taken meanwhile: the caller tries the next name; anything else is a real failure.
  taken = Taken(candidate);
  if (!taken && error) *error = moveError;
  return false;
}

}  // namespace

std::string SavePathIn(const std::string& dataFolder) {
  return engine::Storage::Join(dataFolder, kSaveFileName);
}

bool IsKeptLabel(const std::string& label) {
  return SortKeyOf(label).has_value();
}

std::vector<KeptSave> KeptSaves(const std::string& savePath) {
  namespace fs = std::filesystem;
  const fs::path save(savePath);
  const std::string prefix = save.filename().string() + kKeptSuffix;
  std::vector<std::pair<SortKey, KeptSave>> found;
  std::error_code ec;
  const fs::path folder = save.has_parent_path() ? save.parent_path() : fs::path(".");
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string label = name.substr(prefix.size());
    const std::optional<SortKey> key = SortKeyOf(label);
    if (!key) continue;
    found.push_back({*key, {std::get<0>(*key) ? -1 : std::get<2>(*key), label, (folder / name).string()}});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<KeptSave> kept;
  for (auto& [key, file] : found) kept.push_back(std::move(file));
  return kept;
}

std::string KeepAside(const std::string& savePath, std::string* error,
                      std::chrono::system_clock::time_point now) {
  bool taken = false;
  for (int n = 1; n < kMostKept; ++n) {
    const std::string candidate = savePath + kKeptSuffix + std::to_string(n);
    if (MoveTo(savePath, candidate, taken, error)) return candidate;
    if (!taken) return {};
  }
  // The numbers have run out: the newest is kept all the same, under a name from the time.
  const std::string stamped = savePath + kKeptSuffix + TimeLabel(now);
  for (int n = 1; n <= kMostInOneSecond; ++n) {
    const std::string candidate = n == 1 ? stamped : stamped + "-" + std::to_string(n);
    if (MoveTo(savePath, candidate, taken, error)) return candidate;
    if (!taken) return {};
  }
  if (error) *error = "no free name to keep " + savePath + " aside";
  return {};
}

}  // namespace md
