#include "platform/services/analytics_file_sink.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Text that JSON takes as it is: printable ASCII without quote or backslash.
bool Plain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

// Event names and texts come from anywhere: bad UTF-8 becomes U+FFFD rather than a broken file.
std::string Dumped(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AppendString(std::string& out, std::string_view text) {
  if (!Plain(text)) {
    out += Dumped(nlohmann::ordered_json(std::string(text)));  // escapes: rare, may allocate
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// The library's own shortest round-trip form, so the lines read as they always have.
void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> digits;
  const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

bool UniqueNames(const std::vector<AnalyticsParameter>& parameters) {
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[i].name == parameters[j].name) return false;
  return true;
}

}  // namespace

std::string AnalyticsFileSink::FormatLine(double time, const std::string& name,
                                          const std::vector<AnalyticsParameter>& parameters) {
  std::string line;
  AppendLine(line, time, name, parameters);
  return line;
}

void AnalyticsFileSink::AppendLine(std::string& out, double time, const std::string& name,
                                   const std::vector<AnalyticsParameter>& parameters) {
  if (!UniqueNames(parameters)) {
    // A repeated name keeps its first place and its last value, as a JSON object does.
    nlohmann::ordered_json line;
    line["time"] = time;
    line["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParameter& parameter : parameters)
      std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    line["params"] = std::move(params);
    out += Dumped(line);
    return;
  }
  out += "{\"time\":";
  AppendNumber(out, time);
  out += ",\"name\":";
  AppendString(out, name);
  if (!parameters.empty()) {
    out += ",\"params\":{";
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (i > 0) out += ',';
      AppendString(out, parameters[i].name);
      out += ':';
      if (const auto* text = std::get_if<std::string>(&parameters[i].value))
        AppendString(out, *text);
      else
        AppendNumber(out, std::get<double>(parameters[i].value));
    }
    out += '}';
  }
  out += '}';
}

void AnalyticsFileSink::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (engine_.storage.dataFolder().empty()) return;
  // One buffer for every line: after the first events it has room, and logging allocates nothing.
  record_.clear();
  if (brokenLine_) record_ += '\n';  // after a failed write the next line starts on a line of its own
  AppendLine(record_, engine_.clock.time, name, parameters);
  record_ += '\n';
  Append(record_);
}

void AnalyticsFileSink::Append(const std::string& record) {
  std::string error;
  if (!file_.IsOpen() && !file_.Open(Storage::Join(engine_.storage.dataFolder(), kFileName),
                                     RotatingFile::Start::Append, limits_, &error)) {
    engine_.log.ErrorOnce(kFileName, "analytics: " + error + " (further failures are not reported)");
    return;
  }
  if (!file_.MakeRoom(record.size(), &error))
    engine_.log.ErrorOnce("analytics rotation", "analytics: " + error + " (it goes on growing)");
  brokenLine_ = !file_.Write({record});
  if (brokenLine_) {
    engine_.log.ErrorOnce(kFileName, "analytics: cannot write " + file_.path() + ": " + std::strerror(errno) +
                                         " (further failures are not reported)");
    // Reopened by the next event, which may find the disk with room again.
    file_.Close();
  }
}

}  // namespace engine
