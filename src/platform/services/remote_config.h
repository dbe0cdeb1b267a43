#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/service_event.h"

namespace engine {

enum class LastFetchStatus { Success, Failure, Pending };
std::string_view LastFetchStatusName(LastFetchStatus status);

// A value read from the activated configuration: the number, or why it is not one.
struct ConfigLong {
  std::optional<int64_t> value;
  std::string error;
};

// The remote configuration service. Fetched values take effect only once activated. Task ends
// reach `done` on the main thread at the start of a later frame.
class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;

  // Fetches values no older than `cacheExpirationSeconds` (0: always fetch anew).
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(const ServiceTask&)> done) = 0;
  virtual LastFetchStatus lastFetchStatus() const = 0;
  // Makes the last fetched values the active ones.
  virtual void ActivateAsync(std::function<void(const ServiceTask&)> done) = 0;
  // The active value of `key` as a 64-bit whole number; an error when it is missing or not one.
  virtual ConfigLong GetLong(std::string_view key) const = 0;
};

}  // namespace engine
