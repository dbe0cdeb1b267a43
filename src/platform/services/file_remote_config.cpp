/*
 * Reads a JSON object on a worker thread and hands it to the main thread after a fixed delay.
 * Values pass through two stages: a successful fetch fills fetched_, activation copies that into
 * active_, and GetLong looks only at active_. A caller therefore fetches, waits for the callback
 * and activates before a new value can be seen. Callbacks queued on the main thread hold a weak
 * reference to alive_ and do nothing once the object is gone.
 */
#include "platform/services/file_remote_config.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/core/json_read.h"

namespace engine {
namespace {

constexpr const char* kDefaultFileName = "remote_config.json";
constexpr const char* kShippedFile = "config/remote_config.json";

std::string Quoted(std::string_view key) {
  return "\"" + std::string(key) + "\"";
}

}  // namespace

RemoteConfigRead ReadRemoteConfigFile(const std::string& path, const std::string& fallback) {
  RemoteConfigRead read;
  if (!fallback.empty()) {
    std::error_code error;
    // Only a missing path leads to the fallback; a file that exists but is broken is reported as
    // such. The inner call names no fallback, so the recursion goes one level at most.
    if (path.empty() || !std::filesystem::exists(std::filesystem::status(path, error)))
      return ReadRemoteConfigFile(fallback);
  }
  if (path.empty()) {
    read.missing = true;
    read.message = "no configuration file (no data folder)";
    return read;
  }
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    read.missing = true;
    read.message = path + " missing";
    return read;
  }
  // A pipe or device could block the read for ever.
  if (!std::filesystem::is_regular_file(status)) {
    read.message = path + " is not a regular file";
    return read;
  }
  std::ifstream in(path, std::ios::binary);
  // One byte more than the limit, so that an oversized file shows itself: it leaves 65537 bytes in
  // the text, over the 65536 given to the parser. A buffer of exactly the limit would cut the file
  // short unnoticed.
  std::string text(FileRemoteConfig::kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends with both the fail and the end-of-file flags set, which is
  // the normal case. Failure without end-of-file means that the open or the read went wrong.
  if (!in && !in.eof()) {
    read.message = path + " cannot be read";
    return read;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  // Size and depth are bounded before parsing, so that a hostile file costs no deep recursion.
  json::Parsed parsed = json::Parse(text, {FileRemoteConfig::kMaxFileBytes, FileRemoteConfig::kMaxDepth});
  if (parsed.fault == json::Fault::TooLarge) {
    read.message = path + " is larger than 64 KiB";
    return read;
  }
  if (parsed.fault == json::Fault::TooDeep) {
    read.message = path + " is nested too deeply";
    return read;
  }
  // Invalid UTF-8 fails the parse as well. The parser's own message would quote the bad bytes.
  if (!parsed.ok()) {
    read.message = path + " is not valid JSON";
    return read;
  }
  nlohmann::json values = std::move(parsed.value);
  if (!values.is_object()) {
    read.message = path + " does not hold a JSON object";
    return read;
  }
  read.ok = true;
  read.message = "fetched " + std::to_string(values.size()) + " values from " + path;
  read.values = std::move(values);
  return read;
}

ConfigLong ReadConfigLong(const nlohmann::json& values, std::string_view key) {
  const auto it = values.is_object() ? values.find(std::string(key)) : values.end();
  if (!values.is_object() || it == values.end())
    return {std::nullopt, "remote config: no value for " + Quoted(key)};
  const std::string notWhole = "remote config: " + Quoted(key) + " is not a whole number";
  const std::string outOfRange = "remote config: " + Quoted(key) + " is out of range";
  // Unsigned comes first because the library also counts unsigned values as integers. Taken by the
  // next check, a number above the int64_t maximum would be converted instead of refused. A JSON
  // 1.0 is neither and ends as not whole.
  if (it->is_number_unsigned()) {
    const auto value = it->get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return {std::nullopt, outOfRange};
    return {static_cast<int64_t>(value), {}};
  }
  if (it->is_number_integer()) return {it->get<int64_t>(), {}};
  if (!it->is_string()) return {std::nullopt, notWhole};
  // Remote configurations keep every value as text.
  const std::string_view text = it->get_ref<const std::string&>();
  std::string_view digits = text;
  // std::from_chars accepts no leading '+', so "+5" is parsed as "5".
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // The parser below takes a leading '-' itself; "+-1" must not pass as -1.
  if (digits.empty() || (digits.front() == '-' && digits.size() != text.size()))
    return {std::nullopt, notWhole};
  int64_t value = 0;
  const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (problem == std::errc::result_out_of_range) return {std::nullopt, outOfRange};
  // The whole text must be used up: "12abc" and "1.5" stop early and are refused rather than read
  // as 12 and 1.
  if (problem != std::errc{} || end != digits.data() + digits.size()) return {std::nullopt, notWhole};
  return {value, {}};
}

// A file named in the settings has no fallback, so its absence is reported as missing. With
// neither a named file nor a data folder path_ stays empty, and the read goes straight to the
// shipped file if there is one.
FileRemoteConfig::FileRemoteConfig(Engine& engine, const LocalServiceSettings& settings)
    : engine_(engine),
      path_(!settings.remoteConfigFile.empty() ? settings.remoteConfigFile
            : engine.storage.dataFolder().empty()
                ? std::string()
                : Storage::Join(engine.storage.dataFolder(), kDefaultFileName)),
      shipped_(settings.remoteConfigFile.empty() && !engine.config().contentFolder.empty()
                   ? engine.ContentPath(kShippedFile)
                   : std::string()) {}

FileRemoteConfig::~FileRemoteConfig() {
  // Releasing the last copy of a std::async future blocks until its thread ends, and queued
  // deliveries hold copies too. After this wait none of them can block.
  for (auto& worker : workers_) worker.wait();
}

void FileRemoteConfig::FetchAsync(double cacheExpirationSeconds,
                                  std::function<void(const ServiceTask&)> done) {
  const double now = engine_.clock.unscaledTime;
  const std::weak_ptr<int> alive = alive_;
  // Only a successful fetch sets the time compared here, so a failure is never served as fresh.
  // Fetched at 10 with an expiry of 60, a call at 70 uses the cache and one at 71 reads again; an
  // expiry of zero or less always reads.
  if (hasFetched_ && cacheExpirationSeconds > 0 && now - fetchedAt_ <= cacheExpirationSeconds) {
    // Fresh enough: the cached values answer without reading again.
    engine_.mainThread.Post([this, alive, done = std::move(done)] {
      if (alive.expired()) return;
      status_ = LastFetchStatus::Success;
      if (done) done(ServiceTask{});
    });
    return;
  }
  // The worker gets its own copies of both paths and touches no member, so it needs no lock. The
  // future is shared because the worker list and the delivery both hold it.
  std::shared_future<RemoteConfigRead> read =
      std::async(std::launch::async, ReadRemoteConfigFile, path_, shipped_).share();
  // Finished workers stay listed until the next fetch; only the destructor must wait for them.
  workers_.remove_if([](const auto& worker) {
    return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  workers_.push_back(read);
  engine_.mainThread.PostAt(now + kFetchSeconds, [this, alive, read, done = std::move(done)] {
    if (!alive.expired()) Deliver(read, done);
  });
}

void FileRemoteConfig::Deliver(std::shared_future<RemoteConfigRead> read,
                               std::function<void(const ServiceTask&)> done) {
  // A small file: waiting here keeps the delivery frame the same on every machine.
  const RemoteConfigRead& result = read.get();
  status_ = result.ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
  // A failed fetch leaves the earlier values and their time in place, so they can still be
  // activated.
  if (result.ok) {
    fetched_ = result.values;
    hasFetched_ = true;
    fetchedAt_ = engine_.clock.unscaledTime;
  }
  if (result.ok || result.missing)
    engine_.log.Info("remote config: " + result.message);
  else
    engine_.log.Error("remote config: " + result.message);
  ServiceTask task;
  // A missing file is logged as information only, yet the caller still gets a faulted task.
  task.isFaulted = !result.ok;
  if (!result.ok) task.error = result.message;
  if (done) done(task);
}

// The copy happens during the call; only the callback is queued. With nothing fetched yet the
// callback still runs with a default task, and GetLong goes on reporting that nothing is
// activated.
void FileRemoteConfig::ActivateAsync(std::function<void(const ServiceTask&)> done) {
  if (hasFetched_) {
    active_ = fetched_;
    hasActive_ = true;
  }
  engine_.mainThread.Post([alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
    if (!alive.expired() && done) done(ServiceTask{});
  });
}

ConfigLong FileRemoteConfig::GetLong(std::string_view key) const {
  if (!hasActive_)
    return {std::nullopt, "remote config: no value for " + Quoted(key) + " (nothing activated)"};
  return ReadConfigLong(active_, key);
}

}  // namespace engine
