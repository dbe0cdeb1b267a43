#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/storage/rotating_file.h"

namespace engine {

// Messages and errors to stderr and to a log file; tests can capture them.
class Log {
 public:
  enum class Level { Info, Error };
  struct Line {
    Level level;
    std::string text;
  };

  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  ~Log() = default;

  void Info(std::string_view text) { Write(Level::Info, text); }
  void Error(std::string_view text) { Write(Level::Error, text); }
  void Write(Level level, std::string_view text);
  // Writes `text` as an error the first time `key` comes up (a fault that would repeat each frame
  // or each call); later calls with the same key write nothing.
  void ErrorOnce(std::string_view key, std::string_view text);

  // Starts a fresh log file, the earlier ones kept beside it as `path.1` and `path.2` (also when it
  // grows past its limit while running); returns false (and keeps logging elsewhere) when it cannot
  // be opened.
  bool OpenFile(const std::string& path, RotatingFile::Limits limits = {});
  void SetEcho(bool toStderr) { echo_ = toStderr; }
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<Line>& captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }
  // True when a captured line contains `fragment`.
  bool Contains(std::string_view fragment) const;

 private:
  RotatingFile file_;
  bool echo_ = true;
  bool capture_ = false;
  std::vector<Line> captured_;
  std::unordered_set<std::string> reported_;
};

}  // namespace engine
