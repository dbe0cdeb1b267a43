#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/remote_config.h"

namespace engine {

// What one read of the configuration file found.
struct RemoteConfigRead {
  bool ok = false;
  nlohmann::json values;  // an object when ok
  bool missing = false;   // no file: the usual case without a configuration, not a fault
  std::string message;    // for the log: what was read, or why nothing was
};

// Reads and checks a configuration file; safe on any file (size, depth and encoding are bounded).
// A missing `path` reads `fallback` instead, when one is named.
RemoteConfigRead ReadRemoteConfigFile(const std::string& path, const std::string& fallback = {});
// `key` of `values` as a 64-bit whole number: a JSON integer or a decimal string.
ConfigLong ReadConfigLong(const nlohmann::json& values, std::string_view key);

// Remote configuration read from a JSON file on a worker thread and delivered after a short delay,
// as a real fetch would be: the file named in the settings, else `remote_config.json` in the data
// folder, else the values the game ships (`config/remote_config.json` of the content), which the
// service serves to every player who has no file of their own.
class FileRemoteConfig : public RemoteConfigClient {
 public:
  static constexpr double kFetchSeconds = 0.6;
  static constexpr size_t kMaxFileBytes = 64 * 1024;
  static constexpr int kMaxDepth = 16;

  FileRemoteConfig(Engine& engine, const LocalServiceSettings& settings);
  FileRemoteConfig(const FileRemoteConfig&) = delete;
  FileRemoteConfig& operator=(const FileRemoteConfig&) = delete;
  ~FileRemoteConfig() override;

  void FetchAsync(double cacheExpirationSeconds, std::function<void(const ServiceTask&)> done) override;
  LastFetchStatus lastFetchStatus() const override { return status_; }
  void ActivateAsync(std::function<void(const ServiceTask&)> done) override;
  ConfigLong GetLong(std::string_view key) const override;

 private:
  void Deliver(std::shared_future<RemoteConfigRead> read, std::function<void(const ServiceTask&)> done);

  Engine& engine_;
  std::string path_;
  std::string shipped_;  // read when the data folder has no file; empty with a named file
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::list<std::shared_future<RemoteConfigRead>> workers_;
  LastFetchStatus status_ = LastFetchStatus::Pending;
  nlohmann::json fetched_, active_;
  bool hasFetched_ = false, hasActive_ = false;
  double fetchedAt_ = 0;  // unscaled time of the last successful fetch
};

}  // namespace engine
