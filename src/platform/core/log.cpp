/*
 * Sends each message to up to three places, each switched separately: stderr, the captured list
 * and the log file. ErrorOnce goes through Write as well, after filtering by key.
 */
#include "platform/core/log.h"

namespace engine {

void Log::Write(Level level, std::string_view text) {
  const char* prefix = level == Level::Error ? "error: " : "";
  const int length = static_cast<int>(text.size());
  if (echo_) std::fprintf(stderr, "%s%.*s\n", prefix, length, text.data());
  if (capture_) captured_.push_back({level, std::string(text)});
  if (!file_.IsOpen()) return;
  const std::string_view start = prefix;
  std::string error;
  // Asks for prefix, text and newline together: the error "abc" needs 7 + 3 + 1 = 11 bytes. The
  // write below is tried even if this fails.
  if (!file_.MakeRoom(start.size() + text.size() + 1, &error)) {
    // Not through Write: the file may be what failed.
    if (echo_) std::fprintf(stderr, "error: log file: %s\n", error.c_str());
    if (capture_) captured_.push_back({Level::Error, "log file: " + error});
  }
  file_.Write({start, text, "\n"});
}

bool Log::OpenFile(const std::string& path, RotatingFile::Limits limits) {
  return file_.Open(path, RotatingFile::Start::Fresh, limits, nullptr);
}

void Log::ErrorOnce(std::string_view key, std::string_view text) {
  // Only the key decides: a new text under a known key is dropped.
  if (reported_.emplace(key).second) Error(text);
}

bool Log::Contains(std::string_view fragment) const {
  for (const auto& line : captured_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
