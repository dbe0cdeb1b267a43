#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/local_services.h"
#include "text/language.h"

namespace md {

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string dataDir;  // empty: the default folder
  uint64_t seed = 0;
  bool seedGiven = false;
  int windowWidth = 540, windowHeight = 960;
  bool windowWidthGiven = false;
  bool headless = false;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  std::string screenshot;
  bool autoplay = false;
  double speed = 1;
  int maxFps = 0;  // the most frames a window draws a second; 0: the display's rate
  std::string script;
  engine::AdBehaviour ads = engine::AdBehaviour::Normal;
  std::optional<Language> language;  // --lang: this run's language; none: the save's
  std::string remoteConfig;          // empty: remote_config.json in the data folder
  std::string audioOut;              // a WAV file that records the run's sound; empty: none
  std::string fightsCsv;             // autoplay's fights, a CSV row each; empty: none
  std::string record;                // the session's input events go to this file; empty: none
  std::string replay;                // a recorded session to play back instead of the device's input
  bool stats = false;                // frame-time percentiles at the end of the run
};

struct CommandLineParse {
  std::optional<CommandLine> options;
  std::string error;  // one line, when options is unset
};

CommandLineParse ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

// The words that start another program mode (`merge-duel simulate ...`), for the usage text.
struct SubcommandHelp {
  const char* name;
  const char* summary;
};
extern const SubcommandHelp kSubcommandHelp[];

}  // namespace md
