#include "platform/core/log.h"

namespace engine {

void Log::Write(Level level, std::string_view text) {
  const std::string_view prefix = level == Level::Error ? "error: " : "";
  if (capture_) captured_.push_back({level, std::string(text)});
  if (echo_) echoWaiting_.append(prefix).append(text).append("\n");
  if (file_.IsOpen()) fileWaiting_.append(prefix).append(text).append("\n");
  if (!holding_ || level == Level::Error) Flush();
}

void Log::Flush() {
  if (!echoWaiting_.empty()) {
    std::fwrite(echoWaiting_.data(), 1, echoWaiting_.size(), stderr);
    std::fflush(stderr);
    echoWaiting_.clear();
  }
  if (fileWaiting_.empty()) return;
  if (!file_.IsOpen()) {
    fileWaiting_.clear();
    return;
  }
  std::string error;
  if (!file_.MakeRoom(fileWaiting_.size(), &error)) {
    // Not through Write: the file may be what failed.
    if (echo_) std::fprintf(stderr, "error: log file: %s\n", error.c_str());
    if (capture_) captured_.push_back({Level::Error, "log file: " + error});
  }
  file_.Write({fileWaiting_});
  fileWaiting_.clear();
}

bool Log::OpenFile(const std::string& path, RotatingFile::Limits limits) {
  Flush();  // what waited belongs to the file before
  return file_.Open(path, RotatingFile::Start::Fresh, limits, nullptr);
}

void Log::ErrorOnce(std::string_view key, std::string_view text) {
  if (reported_.emplace(key).second) Error(text);
}

bool Log::Contains(std::string_view fragment) const {
  for (const auto& line : captured_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
