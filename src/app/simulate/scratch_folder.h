#pragma once

#include <string>
#include <utility>

namespace md::simulate {

// A career's data folder, held (locked) by the run that made it for as long as the run lasts. A run
// killed outright cannot remove its folders; the next run removes every folder nobody holds.
class ScratchFolder {
 public:
  static constexpr const char* kPrefix = "merge-duel-simulate-";
  // In a kept folder: why it stays, and the mark that the clean-up leaves it alone.
  static constexpr const char* kKeptNote = "kept.txt";

  // A fresh folder under `root`, held; path() is empty on failure.
  static ScratchFolder Make(const std::string& root);

  ScratchFolder() = default;
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&& other) noexcept;
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Lets go of the folder without removing it: it is then the next run's to remove.
  ~ScratchFolder() { Release(); }

  const std::string& path() const { return path_; }
  // Deletes the folder and what is in it.
  void Remove();
  // Lets go of the folder for good, with `why` written into it; false when the note cannot be written.
  bool Keep(const std::string& why);

 private:
  ScratchFolder(std::string path, int lock) : path_(std::move(path)), lock_(lock) {}
  void Release();

  std::string path_;
  int lock_ = -1;
};

// Where scratch folders go: $TMPDIR, else memory-backed storage where there is one (saves are
// written often and each would wait for the disk), else the system's temporary folder.
std::string ScratchRoot();
// Removes the scratch folders under `root` that no run holds any more and none kept; their number.
int RemoveAbandonedScratchFolders(const std::string& root);

}  // namespace md::simulate
