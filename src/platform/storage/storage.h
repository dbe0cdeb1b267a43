#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The app's private data folder and whole-file access to it.
class Storage {
 public:
  struct ReadResult {
    std::optional<std::string> text;  // unset when the file could not be read
    std::string error;
  };
  enum class Refusal { None, Missing, NotRegular, TooLarge, Unreadable };
  struct BoundedRead {
    std::optional<std::string> text;
    Refusal refusal = Refusal::None;
    std::string error;
  };
  // What identifies one version of a file on disk, to notice that someone else replaced it.
  struct Stamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
  };

  // Uses (and creates, when missing) `folder`; returns false with the reason in `error` on failure.
  bool SetDataFolder(std::string folder, std::string* error = nullptr);
  const std::string& dataFolder() const { return dataFolder_; }

  static std::string Join(std::string_view folder, std::string_view name);
  static bool Exists(const std::string& path);
  static ReadResult ReadAll(const std::string& path);
  // Reads `path` only if it is a regular file (after symlinks) of at most `maxBytes`; never blocks
  // on a FIFO or reads from a device.
  static BoundedRead ReadRegularFile(const std::string& path, size_t maxBytes);
  static std::optional<Stamp> StampOf(const std::string& path);
  // What stands at `path` once links are followed, in words ("a folder", "a FIFO", "a link that
  // leads nowhere" ...), when it is not a regular file; nothing for a regular file or no file at all.
  static std::optional<std::string> NotRegularKind(const std::string& path);
  // Writes to a temporary file beside `path` and renames it over `path`, so the file always holds
  // either the old or the new content, also after a crash. A symbolic link is followed: the file it
  // leads to is replaced beside itself and the link stays. Never replaces anything but a regular
  // file (a FIFO, a device, a socket or a folder fails the write); the temporary file is always a
  // new one (a plain file left by a crash goes first, anything else there fails the write). False
  // with the reason on failure.
  static bool WriteAtomic(const std::string& path, std::string_view content, std::string* error = nullptr);
  // Where WriteAtomic puts the content of `path`: `path` itself or the end of its chain of links
  // (which need not exist yet). Empty with the reason when a link cannot be followed.
  static std::string WriteTarget(const std::string& path, std::string* error = nullptr);
  // Removes the temporary file of a WriteAtomic to `path` that a crash cut short, if there is one;
  // anything else standing there is left alone, and false with the reason.
  static bool RemoveWriteLeftover(const std::string& path, std::string* error = nullptr);
  // Why WriteAtomic to `path` cannot make its temporary file, when something other than such a
  // leftover stands at its name; nothing when the way is free.
  static std::optional<std::string> TemporaryInTheWay(const std::string& path);
  static bool Delete(const std::string& path, std::string* error = nullptr);
  static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
  // Like Rename, but never over an existing file: false (and nothing moved) when `to` exists.
  static bool MoveNoReplace(const std::string& from, const std::string& to, std::string* error = nullptr);

  // The default data folder: $XDG_DATA_HOME/merge-duel, else ~/.local/share/merge-duel.
  static std::string DefaultDataFolder();

 private:
  std::string dataFolder_;
};

}  // namespace engine
