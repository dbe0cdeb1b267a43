#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace md {

// The save's file in a data folder.
constexpr const char* kSaveFileName = "database.txt";

std::string SavePathIn(const std::string& dataFolder);

// A damaged or replaced save kept beside the save as "database.txt.broken-N", or, once the numbers
// have run out, as "database.txt.broken-YYYYMMDD-HHMMSS" (UTC, with "-2" ... when that is taken).
struct KeptSave {
  int number = -1;    // none for a name from the time
  std::string label;  // what follows "broken-": the number or the time
  std::string path;
};

// Whether `label` can follow "broken-" in a kept file's name.
bool IsKeptLabel(const std::string& label);

// The kept files of `savePath`: by number, then those named by time, oldest first.
std::vector<KeptSave> KeptSaves(const std::string& savePath);

// Moves `savePath` to the first free "broken-N" name (a name from `now` when none is left) and returns
// that name, never replacing a file; empty with the reason in `error` when it cannot (the file then
// stays where it was).
std::string KeepAside(const std::string& savePath, std::string* error,
                      std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace md
