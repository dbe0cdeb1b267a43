/*
 * Runs the check, show and restore commands on the game's save. RunSaveCommand parses the
 * arguments into a SaveArgs, loads the new player's save as defaults, and hands both to Check,
 * Show or Restore. Each judges files through CheckSave, so the exit code, the summary and the
 * state in the restore list come from the same verdict. Check and Show only report, while Restore
 * moves files, and only after its checks have passed. Failures are told on `err` and through the
 * returned code.
 */
#include "app/save_tools/save_command.h"

#include <sys/stat.h>

#include <ctime>
#include <optional>

#include "app/save_tools/save_report.h"
#include "hub/save_files.h"
#include "platform/core/log.h"
#include "platform/storage/storage.h"
#include "scenes/default_save.h"

namespace md {
namespace {

// The parsed command line. When `help` is set it wins over `error`; when `error` is set the other
// fields may be only partly filled.
struct SaveArgs {
  std::string command;
  std::string file;                 // check/show: the save to read
  std::string dataDir;              // where the save lives (default: the game's data folder)
  std::optional<std::string> kept;  // restore: the number (or time) after "broken-"
  bool help = false;
  std::string error;
};

// Reads options in one pass, in whatever order they stand among the positional words, then gives
// those words their meaning. An option error ends the pass at once, so "--help --x" still asks for
// help while "--x --help" is an error.
SaveArgs ParseSaveArgs(const std::vector<std::string>& args) {
  SaveArgs parsed;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
    } else if (arg == "--data-dir") {
      if (i + 1 >= args.size()) {
        parsed.error = "--data-dir needs a folder";
        return parsed;
      }
      // The next argument is taken as the folder whatever it looks like, even with a leading dash.
      // When the option is repeated, the last folder wins.
      parsed.dataDir = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      parsed.error = "unknown option " + arg;
      return parsed;
    } else {
      // A lone "-" lands here too, as an option needs at least one character after the dash.
      positional.push_back(arg);
    }
  }
  // Help is settled before the command is looked at, so "--help" alone does not fail for want of a
  // command.
  if (parsed.help) return parsed;
  if (positional.empty()) {
    parsed.error = "say what to do: check, show or restore";
    return parsed;
  }
  parsed.command = positional[0];
  if (parsed.command != "check" && parsed.command != "show" && parsed.command != "restore") {
    parsed.error = "unknown save command " + parsed.command;
    return parsed;
  }
  // The command itself counts as one, so at most one word may follow it.
  if (positional.size() > 2) {
    parsed.error = "too many arguments";
    return parsed;
  }
  if (positional.size() == 2) {
    if (parsed.command != "restore") {
      parsed.file = positional[1];
    } else {
      // The label is vetted here, before Find turns digits into a number. Without a label `kept`
      // stays unset, which Restore takes as a request for the list.
      if (!IsKeptLabel(positional[1])) {
        parsed.error = "restore takes the number of a kept file (see: merge-duel save restore)";
        return parsed;
      }
      parsed.kept = positional[1];
    }
  }
  return parsed;
}

// Builds one line of the restore list. Date and size come from the file system and the state from
// a full CheckSave, so listing reads each kept file.
std::string DescribeKept(const KeptSave& kept, const Database& defaults) {
  struct stat info {};
  // These stand when the file cannot be examined: the line then shows "?" and -1 bytes instead of
  // dropping the entry.
  std::string when = "?";
  long long bytes = -1;
  if (::stat(kept.path.c_str(), &info) == 0) {
    bytes = static_cast<long long>(info.st_size);
    char text[32];
    std::tm local{};
    if (localtime_r(&info.st_mtime, &local) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local))
      when = text;
  }
  const SaveCheck check = CheckSave(kept.path, defaults);
  std::string line = "  " + kept.label + "  " + when + "  " + std::to_string(bytes) + " bytes  ";
  switch (check.health) {
    case SaveHealth::Good:
      line += "good";
      break;
    case SaveHealth::Repairable:
      line += "repairable";
      break;
    // A kept name that leads to no file has nothing to restore, so it is listed like a broken one.
    case SaveHealth::Broken:
    case SaveHealth::Missing:
      line += "broken";
      break;
    case SaveHealth::Blocked:
      line += "not a file";
      break;
  }
  // The level is added only when the save could be parsed. It is stored from 0 and shown from 1,
  // so a stored 4 reads "level 5".
  if (check.database)
    line +=
        ", level " + std::to_string(check.database->PlayerInfoData.GetValueDatabase(TypeDatabase::Level) + 1);
  return line;
}

// Prints the verdict and its findings, then turns the health into an exit code that scripts can
// rely on. Even a bad save is reported on `out`, as the report is what was asked for.
int Check(const std::string& path, const Database& defaults, std::FILE* out) {
  const SaveCheck check = CheckSave(path, defaults);
  std::fprintf(out, "%s\n%s\n", path.c_str(), HealthLine(check).c_str());
  for (const std::string& finding : check.findings) std::fprintf(out, "  - %s\n", finding.c_str());
  switch (check.health) {
    case SaveHealth::Good:
      return save_exit::kGood;
    case SaveHealth::Repairable:
      return save_exit::kRepairable;
    // Both mean that the game cannot use what stands there, so they share code 3; the printed text
    // tells them apart.
    case SaveHealth::Broken:
    case SaveHealth::Blocked:
      return save_exit::kBroken;
    case SaveHealth::Missing:
      return save_exit::kMissing;
  }
  // Reached only by a value outside the enum; it counts as broken rather than good.
  return save_exit::kBroken;
}

// Prints the summary of a save that parses, with repairs already applied. Otherwise the verdict
// goes to `err` and the result is 1, not one of the finer codes of Check.
int Show(const std::string& path, const Database& defaults, std::FILE* out, std::FILE* err) {
  const SaveCheck check = CheckSave(path, defaults);
  if (!check.database) {
    std::fprintf(err, "merge-duel: %s\n", HealthLine(check).c_str());
    for (const std::string& finding : check.findings) std::fprintf(err, "  - %s\n", finding.c_str());
    return 1;
  }
  // CheckSave fills `database` only together with Good or Repairable, so two words are enough
  // here.
  std::fprintf(out, "%s (%s)\n%s", path.c_str(), check.health == SaveHealth::Good ? "good" : "repairable",
               SaveSummary(*check.database).c_str());
  return 0;
}

// The kept file that `which` names: a number as the list shows it ("7" is also "007"), or a time.
const KeptSave* Find(const std::vector<KeptSave>& kept, const std::string& which) {
  // Digits alone are compared by value, so "007" finds number 7. A time such as "20240131-120000"
  // holds a dash and is compared as text with the label.
  const bool number = which.find_first_not_of("0123456789") == std::string::npos;
  for (const KeptSave& k : kept)
    if (number ? k.number == std::stoi(which) : k.label == which) return &k;
  return nullptr;
}

// Without `which` it lists the kept saves and moves nothing. With it, all checks come first, then
// the present save is moved aside, then the chosen one takes its place. That order keeps the
// refusals above the first move free of side effects.
int Restore(const std::string& savePath, const std::optional<std::string>& which, const Database& defaults,
            std::FILE* out, std::FILE* err) {
  const std::vector<KeptSave> kept = KeptSaves(savePath);
  if (!which) {
    if (kept.empty()) {
      std::fprintf(out, "No kept saves beside %s.\n", savePath.c_str());
      return 0;
    }
    std::fprintf(out, "Kept saves beside %s (number, changed, size, state):\n", savePath.c_str());
    for (const KeptSave& k : kept) std::fprintf(out, "%s\n", DescribeKept(k, defaults).c_str());
    std::fprintf(
        out, "Put one back with: merge-duel save restore NUMBER (the present save is kept aside first).\n");
    return 0;
  }
  // Points into `kept`, which must stay unchanged until the end of the function.
  const KeptSave* chosen = Find(kept, *which);
  if (!chosen) {
    std::fprintf(err, "merge-duel: no kept save %s beside %s\n", which->c_str(), savePath.c_str());
    return 1;
  }
  // Only a file can become the save; neither it nor what stands in its place is moved otherwise.
  if (const std::optional<std::string> kind = engine::Storage::NotRegularKind(chosen->path)) {
    std::fprintf(err, "merge-duel: cannot restore %s: it is %s, not a save file; nothing changed\n",
                 chosen->path.c_str(), kind->c_str());
    return 1;
  }
  if (const std::optional<std::string> kind = engine::Storage::NotRegularKind(savePath)) {
    std::fprintf(err,
                 "merge-duel: %s is %s, not a save, and the game leaves it alone; move it away first "
                 "(nothing changed)\n",
                 savePath.c_str(), kind->c_str());
    return 1;
  }
  // Only a note: a broken file is still put back when the user asks for it.
  if (CheckSave(chosen->path, defaults).health == SaveHealth::Broken)
    std::fprintf(out, "Note: %s is broken; the game will keep it aside again when it starts.\n",
                 chosen->path.c_str());
  // With no present save there is nothing to keep. The chosen file still holds its own name here,
  // so the save moved aside gets another: with 1 and 2 kept, restoring 1 makes the present save
  // broken-3.
  if (engine::Storage::Exists(savePath)) {
    std::string error;
    const std::string aside = KeepAside(savePath, &error);
    if (aside.empty()) {
      std::fprintf(err, "merge-duel: cannot keep the present save aside (%s); nothing changed\n",
                   error.c_str());
      return 1;
    }
    std::fprintf(out, "Kept the present save as %s\n", aside.c_str());
  }
  std::string error;
  // A failure here comes after the present save was moved; its new name has already been printed.
  if (!engine::Storage::MoveNoReplace(chosen->path, savePath, &error)) {
    std::fprintf(err, "merge-duel: cannot put %s back (%s); it is still there\n", chosen->path.c_str(),
                 error.c_str());
    return 1;
  }
  std::fprintf(out, "Restored %s as %s\n", chosen->path.c_str(), savePath.c_str());
  return 0;
}

}  // namespace

// The exit codes are written out by hand in this text, so a change to save_exit or to Check has to
// be made here as well.
std::string SaveUsageText() {
  return "Usage: merge-duel save check [FILE] [--data-dir DIR]\n"
         "       merge-duel save show [FILE] [--data-dir DIR]\n"
         "       merge-duel save restore [NUMBER] [--data-dir DIR]\n"
         "Looks after the game's save (database.txt in the data folder, default\n"
         "$XDG_DATA_HOME/merge-duel or ~/.local/share/merge-duel). No command deletes or overwrites a file.\n"
         "\n"
         "  check     says what is wrong with a save, in plain words. Exit status: 0 good, 1 the game\n"
         "            repairs it as it starts, 3 broken (the game keeps it aside and starts anew) or not\n"
         "            a file at all (the game leaves it alone), 4 no save, 2 bad use.\n"
         "  show      a summary: level, coins, board, skins, tutorial step, settings.\n"
         "  restore   lists the kept database.txt.broken-N files (past 999, named by the time:\n"
         "            broken-YYYYMMDD-HHMMSS); with NUMBER (or that time) puts that one back, after\n"
         "            keeping the present save aside as the next broken-N. Close the game first:\n"
         "            a running game writes its own save over the restored one.\n";
}

// Help and bad use return before anything is loaded.
int RunSaveCommand(const std::vector<std::string>& args, const std::string& contentFolder, std::FILE* out,
                   std::FILE* err) {
  const SaveArgs parsed = ParseSaveArgs(args);
  if (parsed.help) {
    std::fputs(SaveUsageText().c_str(), out);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(err, "merge-duel save: %s (see merge-duel save --help)\n", parsed.error.c_str());
    return save_exit::kUsage;
  }
  // Messages from loading the defaults are captured and then printed to `err` with the program's
  // prefix, which keeps `out` for the command's own result.
  engine::Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  const Database defaults = scenes::LoadDefaultSave(contentFolder, log);
  for (const auto& line : log.captured()) std::fprintf(err, "merge-duel: %s\n", line.text.c_str());

  // An empty --data-dir counts as none given. For check and show, a FILE argument takes precedence
  // over the save in this folder.
  const std::string folder = parsed.dataDir.empty() ? engine::Storage::DefaultDataFolder() : parsed.dataDir;
  const std::string savePath = SavePathIn(folder);
  if (parsed.command == "check") return Check(parsed.file.empty() ? savePath : parsed.file, defaults, out);
  if (parsed.command == "show") return Show(parsed.file.empty() ? savePath : parsed.file, defaults, out, err);
  // The parser lets only three commands through, so what remains is restore. A new command needs
  // its own branch before this line.
  return Restore(savePath, parsed.kept, defaults, out, err);
}

}  // namespace md
