/*
 * Starts the real game as a separate process and gathers its output, and reads and writes the
 * files a run leaves in its data folder. Tests typically write a save, run the game on that
 * folder, then look at the lines, the save or the analytics. JSON is parsed without exceptions, so
 * broken text gives a discarded value that callers have to check for.
 */
#include "harness/game_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/storage/storage.h"

namespace md::testing {

int GameRun::Find(const std::string& fragment, int from) const {
  // A `from` of -1, the result of a failed search, becomes a huge index here, so searching on from
  // it gives -1 again.
  for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
    if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// The command goes through the shell, so `arguments` may hold several words, and a path with
// spaces needs its own quotes.
GameRun RunGame(const std::string& arguments, const std::string& prefix) {
  // The run speaks the language its test expects, whatever the machine's locale (a prefix may set one).
  const std::string command =
      "LC_ALL= LC_MESSAGES= LANG= " + prefix + std::string(MD_BINARY) + " " + arguments + " 2>&1";
  GameRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  // The caller then gets no lines and an exit code of -1.
  if (!pipe) return run;
  std::string output;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Comes after the output is read to its end: pclose waits for the process, which could itself be
  // stuck writing to a full pipe.
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) run.lines.push_back(line);
  return run;
}

std::string VirtualDisplayPrefix() {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return {};
  // Each test process looks for a free display from a number of its own, so parallel runs do not race
  // for the same one.
  const int firstDisplay = 100 + static_cast<int>(::getpid() % 5000);
  // With -a, xvfb-run goes on to higher numbers when one is taken. Process 12345 starts from 100 +
  // 2345 = 2445. The trailing space matters, as RunGame puts the binary's path straight after it.
  return "env ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + std::to_string(firstDisplay) +
         " -s '-screen 0 1280x1024x24' ";
}

nlohmann::json DefaultSaveJson() {
  const auto read = engine::Storage::ReadAll(std::string(MD_SOURCE_CONTENT_DIR) + "/save/default_save.json");
  // An unreadable file gives null, unparsable text a discarded value.
  return read.text ? nlohmann::json::parse(*read.text, nullptr, false) : nlohmann::json();
}

nlohmann::json ReturningPlayerSave() {
  nlohmann::json save = DefaultSaveJson();
  // Were the default save unreadable, its null would turn into an object holding this step alone.
  save["TutorialData"]["step"] = 19;
  return save;
}

bool WriteSave(const std::string& folder, const nlohmann::json& save) {
  return engine::Storage::WriteAtomic(engine::Storage::Join(folder, "database.txt"), save.dump());
}

nlohmann::json ReadSave(const std::string& folder) {
  const auto read = engine::Storage::ReadAll(engine::Storage::Join(folder, "database.txt"));
  // A missing file counts as empty text, which is not valid JSON, so it comes out discarded just
  // like a broken one.
  return nlohmann::json::parse(read.text.value_or(""), nullptr, false);
}

std::vector<std::string> AnalyticsEvents(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  const auto read = engine::Storage::ReadAll(engine::Storage::Join(folder, "analytics.jsonl"));
  std::istringstream lines(read.text.value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    // Lines that are broken or carry no text as their name are passed over. The order matters: the
    // name may be looked up only once it is known to be there.
    if (!event.is_object() || !event.contains("name") || !event["name"].is_string()) continue;
    const std::string name = event["name"];
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

}  // namespace md::testing
