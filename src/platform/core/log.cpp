/*
 * Sends each line to stderr, a file and a list in memory, each switched on or off independently.
 */
#include "platform/core/log.h"

namespace engine {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::Write(Level level, std::string_view text) {
  const char* prefix = level == Level::Error ? "error: " : "";
  const int length = static_cast<int>(text.size());
  if (echo_) std::fprintf(stderr, "%s%.*s\n", prefix, length, text.data());
  if (file_) {
    std::fprintf(file_, "%s%.*s\n", prefix, length, text.data());
    // Flushed line by line, so that lines already written are not left in the program's buffer if
    // it crashes.
    std::fflush(file_);
  }
  if (capture_) captured_.push_back({level, std::string(text)});
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Log::ErrorOnce(std::string_view key, std::string_view text) {
  // The insertion succeeds only for a new key, so the set both tests and records it.
  if (reported_.emplace(key).second) Error(text);
}

bool Log::Contains(std::string_view fragment) const {
  for (const auto& line : captured_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
