#pragma once

#include <string>
#include <vector>

namespace md {

// The save's file in a data folder.
constexpr const char* kSaveFileName = "database.txt";

std::string SavePathIn(const std::string& dataFolder);

// A damaged or replaced save kept beside the save as "database.txt.broken-N".
struct KeptSave {
  int number = 0;
  std::string path;
};

// The kept files of `savePath`, by number.
std::vector<KeptSave> KeptSaves(const std::string& savePath);

// Moves `savePath` to the first free "broken-N" name and returns that name; empty with the reason in
// `error` when it cannot (the file then stays where it was).
std::string KeepAside(const std::string& savePath, std::string* error);

}  // namespace md
