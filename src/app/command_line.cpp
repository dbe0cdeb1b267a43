/*
 * Turns the program's arguments into a CommandLine or one error message, and builds the usage
 * text. ParseCommandLine walks the list once from left to right and fills a local CommandLine; the
 * first bad or unknown argument ends the walk, and whatever was read before it is dropped. Rules
 * that concern two options wait until the walk is over, so the order of the options does not
 * matter to them. UsageText takes no part in parsing and draws its command list from
 * kSubcommandHelp. The limits stand in the constants, the error messages and the usage text, and
 * have to change together.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

#include "platform/core/parse_number.h"

namespace md {
namespace {

// Runs longer than about 31 years of game time are typing mistakes, and their frame counts
// (seconds * 60 + 1) still fit in 64 bits.
constexpr double kMaxSeconds = 1e9;
// kMaxSeconds in steps of 1/60 s: 1'000'000'000 * 60, too large for a 32-bit integer.
constexpr int64_t kMaxFrames = 60'000'000'000;
// The lower bound lies above zero, so an accepted speed is never 0 or negative.
constexpr double kMinSpeed = 0.01, kMaxSpeed = 1000;
// Only the upper bound: 0 is accepted as well and means the display's rate.
constexpr int kMaxFps = 1000;

}  // namespace

// The list must begin with the first option: a program name or a command word such as simulate
// would end as an unknown option. --help and --version merely set their flags, so a mistake after
// them is still an error. When an option is repeated the last value stands: --seed 1 --seed 2
// leaves seed 2. The result holds either options or an error text, never both.
CommandLineParse ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the current option's value. It advances the loop's own i, so the
    // value is not read again as an option: with --seed 7 at positions 0 and 1, i becomes 1 and
    // the loop goes on at 2. At the end of the list it returns false and leaves out unchanged. The
    // word is taken whatever it looks like, so --data-dir --headless names a folder called
    // --headless.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--autoplay") {
      options.autoplay = true;
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg == "--data-dir") {
      // An empty dataDir stands for the default folder, so an empty argument, such as a shell
      // passes for a quoted unset variable, is refused instead of quietly counting as no option at
      // all.
      if (!value(options.dataDir) || options.dataDir.empty())
        return {std::nullopt, "--data-dir needs a folder"};
    } else if (arg == "--seed") {
      // The number goes straight into options. That does no harm when it is bad, because the error
      // return drops options as a whole.
      if (!value(v) || !engine::ParseWhole(v, options.seed))
        return {std::nullopt, "--seed needs a whole number from 0 to 18446744073709551615"};
      // Tells --seed 0 apart from no --seed, since seed is 0 in both cases.
      options.seedGiven = true;
    } else if (arg == "--window") {
      // Splits at the first x: in 540x960 it is at index 3, so the width comes from "540" and the
      // height from "960". A missing value or a missing x gives npos, and that has to be tested
      // first: npos + 1 wraps round to 0, and the height would be read from the whole word.
      const size_t x = value(v) ? v.find('x') : std::string::npos;
      int w = 0, h = 0;
      if (x == std::string::npos || !engine::ParseWhole(v.substr(0, x), w) ||
          !engine::ParseWhole(v.substr(x + 1), h) || w < 90 || h < 160 || w > 8192 || h > 8192)
        return {std::nullopt, "--window needs WIDTHxHEIGHT, for example 540x960"};
      options.windowWidth = w;
      options.windowHeight = h;
      options.windowWidthGiven = true;
    } else if (arg == "--seconds") {
      // Read into a local because options.seconds is an optional: being set at all means the
      // option was given, and 0 is a valid length.
      double s = 0;
      if (!value(v) || !engine::ParseFinite(v, s) || s < 0 || s > kMaxSeconds)
        return {std::nullopt, "--seconds needs a number from 0 to 1000000000"};
      options.seconds = s;
    } else if (arg == "--frames") {
      // Unlike --seconds, which accepts 0, this needs at least one frame.
      int64_t n = 0;
      if (!value(v) || !engine::ParseWhole(v, n) || n < 1 || n > kMaxFrames)
        return {std::nullopt, "--frames needs a whole number from 1 to 60000000000"};
      options.frames = n;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot) || options.screenshot.empty())
        return {std::nullopt, "--screenshot needs a file name"};
    } else if (arg == "--speed") {
      if (!value(v) || !engine::ParseFinite(v, options.speed) || options.speed < kMinSpeed ||
          options.speed > kMaxSpeed)
        return {std::nullopt, "--speed needs a number from 0.01 to 1000"};
    } else if (arg == "--max-fps") {
      if (!value(v) || !engine::ParseWhole(v, options.maxFps) || options.maxFps < 0 ||
          options.maxFps > kMaxFps)
        return {std::nullopt, "--max-fps needs a whole number from 0 to 1000"};
    } else if (arg == "--script") {
      if (!value(options.script) || options.script.empty())
        return {std::nullopt, "--script needs a file name"};
    } else if (arg == "--ads") {
      // A missing word and an unknown one both end as nullopt, so one message covers the two.
      const auto behaviour = value(v) ? engine::ParseAdBehaviour(v) : std::nullopt;
      if (!behaviour) return {std::nullopt, "--ads needs normal, always, never or flaky"};
      options.ads = *behaviour;
    } else if (arg == "--lang") {
      const auto language = value(v) ? LanguageFromCode(v) : std::nullopt;
      if (!language) return {std::nullopt, "--lang needs zh or en"};
      options.language = *language;
    } else if (arg == "--remote-config") {
      if (!value(options.remoteConfig) || options.remoteConfig.empty())
        return {std::nullopt, "--remote-config needs a file name"};
    } else if (arg == "--audio-out") {
      if (!value(options.audioOut) || options.audioOut.empty())
        return {std::nullopt, "--audio-out needs a file name"};
    } else if (arg == "--fights-csv") {
      if (!value(options.fightsCsv) || options.fightsCsv.empty())
        return {std::nullopt, "--fights-csv needs a file name"};
    } else if (arg == "--record") {
      if (!value(options.record) || options.record.empty())
        return {std::nullopt, "--record needs a file name"};
    } else if (arg == "--replay") {
      if (!value(options.replay) || options.replay.empty())
        return {std::nullopt, "--replay needs a file name"};
    } else {
      // A stray value lands here too, as the yes in --headless yes.
      return {std::nullopt, "unknown option " + arg + " (see --help)"};
    }
  }
  // Tests whether the options were given, not their values, so --seconds 0 together with --frames
  // 10 is refused as well.
  if (options.seconds && options.frames) return {std::nullopt, "give --seconds or --frames, not both"};
  if (!options.fightsCsv.empty() && !options.autoplay) return {std::nullopt, "--fights-csv needs --autoplay"};
  if (!options.replay.empty() && (options.autoplay || !options.script.empty()))
    return {std::nullopt, "a replay plays the recorded input: give --replay without --autoplay or --script"};
  return {options, {}};
}

// The row of null pointers ends the table and must stay last, because UsageText walks on until it
// meets a null name.
const SubcommandHelp kSubcommandHelp[] = {
    {"simulate", "play many careers headless and plot them (merge-duel simulate --help)"},
    {"save", "check, show or restore the save (merge-duel save --help)"},
    {nullptr, nullptr},
};

std::string UsageText() {
  std::string commands;
  // Pads each name to 21 characters so that the summaries line up with the option descriptions:
  // simulate has 8 letters and gets 13 spaces. A name longer than 21 would make the unsigned
  // subtraction wrap round to a huge count.
  for (const SubcommandHelp* c = kSubcommandHelp; c->name; ++c)
    commands +=
        "  " + std::string(c->name) + std::string(21 - std::string(c->name).size(), ' ') + c->summary + "\n";
  return "Usage: merge-duel [options]\n"
         "       merge-duel COMMAND [options]\n"
         "Merge Duel: buy and merge skill items, then tap them to fight.\n"
         "\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "  --data-dir DIR       save folder (default $XDG_DATA_HOME/merge-duel or "
         "~/.local/share/merge-duel)\n"
         "  --seed N             seed of the game's random numbers\n"
         "  --window WxH         window size (default 540x960)\n"
         "  --headless           no window and no sound\n"
         "  --seconds S          stop after S seconds of game time (0 to 1000000000)\n"
         "  --frames N           stop after N frames of 1/60 s (1 to 60000000000)\n"
         "  --screenshot FILE    write the last frame to a PNG file\n"
         "  --autoplay           let the built-in player play\n"
         "  --speed X            in a window, run X seconds of game time a second of real time, in the\n"
         "                       same steps of 1/60 s: the same game, faster or slower (0.01 to 1000;\n"
         "                       headless runs go flat out)\n"
         "  --max-fps N          in a window, draw at most N frames a second (1 to 1000; 0, the default:\n"
         "                       the display's rate); the game's pace stays the same\n"
         "  --script FILE        run an automation script\n"
         "  --ads MODE           how the local ad network behaves: normal (default; fills most\n"
         "                       requests after a short load), always (fills every request at once),\n"
         "                       never (no advertisement ever loads) or flaky (slow, often fails)\n"
         "  --lang zh|en         show the game in Chinese or English for this run (the save keeps its\n"
         "                       own choice; default: the save's, a new save's from the system locale)\n"
         "  --remote-config FILE remote configuration to serve (default remote_config.json in the\n"
         "                       data folder)\n"
         "  --audio-out FILE     record the music and sounds of the run, mixed in steps of 1/60 s, to a\n"
         "                       16-bit stereo WAV file (nothing plays on the sound card meanwhile)\n"
         "  --fights-csv FILE    with --autoplay, write a CSV row a finished fight (level, result, length,\n"
         "                       coins, skin, board strength, play time)\n"
         "  --record FILE        write every input event of the session (pointer, leaving and coming\n"
         "                       back) with its frame number, to send as a bug report\n"
         "  --replay FILE        play a recorded session back frame for frame, in a window or headless,\n"
         "                       ignoring the device's input; it uses the recording's seed, ads mode and\n"
         "                       length (give the same save); a bad file stops with exit code 2\n"
         "  --stats              at the end, print how long the frames' work took (median, 90th and\n"
         "                       99th percentile, worst)\n"
         "\n"
         "Commands:\n" +
         commands;
}

}  // namespace md
