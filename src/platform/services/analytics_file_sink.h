#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/analytics.h"
#include "platform/storage/rotating_file.h"

namespace engine {

// Appends one JSON object per event to analytics.jsonl in the data folder, which moves aside to
// analytics.jsonl.1 (and .2) as it reaches its limit. Without a data folder it writes nothing; a file
// that cannot be written is reported once and never stops the game.
class AnalyticsFileSink : public AnalyticsClient {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit AnalyticsFileSink(Engine& engine, RotatingFile::Limits limits = {})
      : engine_(engine), limits_(limits) {}
  AnalyticsFileSink(const AnalyticsFileSink&) = delete;
  AnalyticsFileSink& operator=(const AnalyticsFileSink&) = delete;
  ~AnalyticsFileSink() override = default;

  void LogEvent(const std::string& name) override { LogEvent(name, {}); }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  // One line of the file, without its line break.
  static std::string FormatLine(double time, const std::string& name,
                                const std::vector<AnalyticsParameter>& parameters);
  // The same line appended to `out`.
  static void AppendLine(std::string& out, double time, const std::string& name,
                         const std::vector<AnalyticsParameter>& parameters);

 private:
  void Append(const std::string& record);

  Engine& engine_;
  RotatingFile::Limits limits_;
  RotatingFile file_;
  bool brokenLine_ = false;  // a failed write may have left half a line
  std::string record_;       // the line being written, reused
};

}  // namespace engine
