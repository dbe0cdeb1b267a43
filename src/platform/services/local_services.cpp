/*
 * Turns the service enums into text and back, and builds the three local services behind their
 * abstract interfaces, so code that includes just the header needs none of the concrete classes.
 * The name functions are plain lookups without state, while each factory hands ownership of a new
 * object to its caller.
 */
#include "platform/services/local_services.h"

#include "platform/core/engine.h"
#include "platform/services/analytics_file_sink.h"
#include "platform/services/file_remote_config.h"
#include "platform/services/local_ad_network.h"

namespace engine {

std::string_view ConsentErrorName(ConsentErrorCode code) {
  switch (code) {
    case ConsentErrorCode::IntegrationError:
      return "IntegrationError";
    case ConsentErrorCode::FormUnavailable:
      return "FormUnavailable";
    case ConsentErrorCode::FormNotRequired:
      return "FormNotRequired";
    case ConsentErrorCode::Unspecified:
      // The unspecified code shares the final return with a value outside the enum, so both still
      // get a name.
      break;
  }
  return "Unspecified";
}

std::string_view LastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      break;
  }
  return "Pending";
}

// Matching is exact: "flaky" gives Flaky, while "Flaky" or an empty name gives nullopt. Keep the
// spellings in step with AdBehaviourName, or a name no longer survives the round trip.
std::optional<AdBehaviour> ParseAdBehaviour(std::string_view name) {
  if (name == "normal") return AdBehaviour::Normal;
  if (name == "always") return AdBehaviour::Always;
  if (name == "never") return AdBehaviour::Never;
  if (name == "flaky") return AdBehaviour::Flaky;
  return std::nullopt;
}

std::string_view AdBehaviourName(AdBehaviour behaviour) {
  switch (behaviour) {
    case AdBehaviour::Always:
      return "always";
    case AdBehaviour::Never:
      return "never";
    case AdBehaviour::Flaky:
      return "flaky";
    case AdBehaviour::Normal:
      break;
  }
  return "normal";
}

// The network keeps a reference to the engine, which must outlive it, but its own copy of the
// settings.
std::unique_ptr<AdNetwork> MakeLocalAdNetwork(Engine& engine, const LocalServiceSettings& settings) {
  return std::make_unique<LocalAdNetwork>(engine, settings);
}

std::unique_ptr<AnalyticsClient> MakeAnalyticsFileSink(Engine& engine) {
  return std::make_unique<AnalyticsFileSink>(engine);
}

std::unique_ptr<RemoteConfigClient> MakeFileRemoteConfig(Engine& engine,
                                                         const LocalServiceSettings& settings) {
  return std::make_unique<FileRemoteConfig>(engine, settings);
}

}  // namespace engine
