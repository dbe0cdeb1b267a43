#include "platform/services/analytics_file_sink.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

AnalyticsFileSink::~AnalyticsFileSink() {
  if (file_) std::fclose(file_);
}

std::string AnalyticsFileSink::FormatLine(double time, const std::string& name,
                                          const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json line;
  line["time"] = time;
  line["name"] = name;
  if (!parameters.empty()) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : parameters)
      std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    line["params"] = std::move(params);
  }
  // Event names and texts come from anywhere: bad UTF-8 becomes U+FFFD rather than a broken file.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsFileSink::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (engine_.storage.dataFolder().empty()) return;
  Append(FormatLine(engine_.clock.time, name, parameters));
}

void AnalyticsFileSink::Append(const std::string& line) {
  const std::string path = Storage::Join(engine_.storage.dataFolder(), kFileName);
  if (!file_) {
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) {
      engine_.log.ErrorOnce(kFileName, "analytics: cannot open " + path + ": " + std::strerror(errno) +
                                           " (further failures are not reported)");
      return;
    }
  }
  // After a failed write the next line starts on a line of its own.
  const std::string record = (brokenLine_ ? "\n" : "") + line + "\n";
  brokenLine_ =
      std::fwrite(record.data(), 1, record.size(), file_) != record.size() || std::fflush(file_) != 0;
  if (brokenLine_) {
    engine_.log.ErrorOnce(kFileName, "analytics: cannot write " + path + ": " + std::strerror(errno) +
                                         " (further failures are not reported)");
    // Reopened by the next event, which may find the disk with room again.
    std::fclose(file_);
    file_ = nullptr;
  }
}

}  // namespace engine
