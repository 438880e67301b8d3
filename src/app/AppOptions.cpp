/*
 * Turns the command line into one AppOptions value, or into an exit code when there is nothing to
 * run. Single values are checked by validators while CLI11 parses; what depends on several options
 * at once is checked afterwards, still inside the same try block, so both kinds of error leave by
 * the same catch. The later checks also fill in what an option implies, such as headless for an
 * autoplay run. Their order matters: the autoplay mode is parsed before the clip and replay
 * options look at it.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <regex>

namespace ragdash::app {

namespace {

// Number checks whose messages say what is wanted in the player's words: CLI11's own ranges
// print the largest double in all its 309 digits, and call a tiny positive number "not in range".
CLI::Validator Seconds(bool zeroAllowed) {
  const std::string wanted = zeroAllowed ? "a number of seconds, 0 or more" : "a number of seconds above 0";
  return CLI::Validator(
      [zeroAllowed, wanted](std::string& text) -> std::string {
        const char* begin = text.c_str();
        char* end = nullptr;
        const double value = text.empty() ? 0 : std::strtod(begin, &end);
        // The whole text has to be the number: for "1.5s" strtod stops before the "s", so end
        // falls short of the text's end and the value is refused. The finite check turns away
        // "inf" and "nan", which strtod does accept.
        const bool number = !text.empty() && end == begin + text.size() && std::isfinite(value);
        if (number && (zeroAllowed ? value >= 0 : value > 0)) return {};
        return "expected " + wanted + ", got \"" + text + "\"";
      },
      "SECONDS");
}

// The bounds are inclusive and appear in the error message. With `what` as " of frames" the
// message reads "a whole number of frames from 0 to ...", so a non-empty `what` has to begin with
// a space.
CLI::Validator WholeNumber(long long lowest, long long highest, const std::string& what) {
  const std::string wanted = "a whole number" + what + " from " + std::to_string(lowest) + " to " + std::to_string(highest);
  return CLI::Validator(
      [lowest, highest, wanted](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, value);
        // from_chars reports a number too large for long long as an error instead of wrapping it,
        // and takes no leading space or plus sign. The test on `at` refuses trailing text such as
        // "12x".
        if (!text.empty() && error == std::errc() && at == end && value >= lowest && value <= highest) return {};
        return "expected " + wanted + ", got \"" + text + "\"";
      },
      "N");
}

}  // namespace

std::optional<Autoplay> ParseAutoplay(const std::string& text) {
  if (text == "quick") return Autoplay{AutoplayMode::Quick, 0, {}};
  if (text == "shop") return Autoplay{AutoplayMode::Shop, 0, {}};
  std::smatch match;
  static const std::regex trial(R"(trial:([A-Za-z0-9_][A-Za-z0-9_ -]{0,63}))");
  // A track name has 1 to 64 characters and cannot begin with a space or '-'. "trial:Harbour"
  // gives the mode Trial with the track "Harbour", while "trial:" alone matches nothing here or
  // below.
  if (std::regex_match(text, match, trial)) return Autoplay{AutoplayMode::Trial, 0, match[1]};
  static const std::regex pattern(R"((career|crash):(\d{1,4}))");
  if (!std::regex_match(text, match, pattern)) return std::nullopt;
  // At most four digits get past the pattern, so stoi cannot overflow: "crash:12" gives Crash with
  // race 12, and "crash:12345" was already refused. Whether the ladder has such a race is not
  // known here.
  return Autoplay{match[1] == "career" ? AutoplayMode::Career : AutoplayMode::Crash, std::stoi(match[2]), {}};
}

std::optional<AppOptions> ParseCommandLine(int argc, char** argv, int& exitCode) {
  AppOptions options;
  CLI::App cli{"Ragdash: a racing game with ragdoll drivers"};
  std::string size, autoplay;
  cli.add_option("--assets", options.assetsDir, "Directory of the game's assets")->check(CLI::ExistingDirectory);
  cli.add_option("--data-dir", options.dataDir,
                 "Directory of the saved game (default $XDG_DATA_HOME/ragdash or ~/.local/share/ragdash)");
  cli.add_flag("--headless", options.headless,
               "Run without a window, on autopilot (without --autoplay: the first career race from the menu)");
  cli.add_option("--autoplay", autoplay,
                 "Headless play from the menu: career:N (career race N, 0 the first), quick (the quick race) or "
                 "crash:N (career race N driven into a barrier until the race-over panel) or shop (both showrooms, buying "
                 "every locked model the money pays for) or trial:TRACK (the time trial on TRACK, a race scene's or a "
                 "track's name, against the ghost of its best lap); implies --headless")
      ->type_name("MODE");
  cli.add_option("--race-mode", options.raceMode,
                 "Headless: run the race played in this mode (LastManStanding, Circuit, Sprint or TimeTrial), whatever mode it "
                 "has, to try a mode on any track")
      ->check(CLI::IsMember({"LastManStanding", "Circuit", "Sprint", "TimeTrial"}))
      ->type_name("MODE");
  cli.add_flag("--assists", options.assists,
               "Headless: the autopilot drives with the saved driving aids (auto-accelerate, the steering assist); "
               "without it they are off in autopilot runs");
  // The upper bound is the largest int, so an accepted number fits the field it is stored in; the
  // seed below is bounded by its own type in the same way.
  cli.add_option("--frames", options.frames, "Frames to run (headless runs and screenshots)")
      ->check(WholeNumber(0, std::numeric_limits<int>::max(), " of frames"));
  cli.add_option("--max-seconds", options.maxSeconds,
                 "Headless: end the run with an error after this many seconds of the game's clock (60 frames a "
                 "second, not the wall clock, so a run ends alike on every machine)")
      ->check(Seconds(false));
  cli.add_option("--repeat", options.repeat,
                 "Headless: play the chosen race this many times in one process; the summary gives each race's "
                 "wall time per frame and the process's memory (a soak in one command)")
      ->check(WholeNumber(1, 100000, " of plays"));
  cli.add_flag("--profile", options.profile,
               "Headless: at the end, print frames, game and wall seconds, the ratio to real time and the wall "
               "time of each part of the frame");
  cli.add_option("--log-file", options.logFile, "Also write the log lines (always on stderr) to this file");
  cli.add_option("--seed", options.seed, "Seed of the random source")
      ->check(WholeNumber(0, std::numeric_limits<std::uint32_t>::max(), ""));
  cli.add_option("--config-url", options.configUrl, "Address of the remote configuration document");
  cli.add_option("--scene", options.scene, "Scene to start in");
  cli.add_flag("--check-scenes", options.checkScenes, "Check every scene file against the game's types and exit");
  cli.add_flag("--fullscreen", options.fullscreen, "Open the window full screen");
  cli.add_option("--size", size, "Window size as WIDTHxHEIGHT (default 1280x720)");
  cli.add_option("--screenshot", options.screenshot, "Render --frames frames, save a PNG to this file and exit");
  cli.add_option("--replay-at", options.replayAt,
                 "With --screenshot: play the crash of --autoplay crash:N (crash:0 by default) headless, then save "
                 "the frame of its replay this many seconds in")
      ->check(Seconds(true));
  cli.add_option("--save-crash", options.saveCrash,
                 "Play the crash of --autoplay crash:N (crash:0 by default) headless, then write the clip of its "
                 "replay that \"Save clip\" writes as an animated GIF to this file and exit")
      ->type_name("FILE");
  try {
    cli.parse(argc, argv);
    // Several of these fields use an empty text to mean "not given". An option passed with an
    // empty value, as from an unset shell variable, would quietly count as absent, so it is
    // refused here.
    for (const char* name : {"--assets", "--data-dir", "--log-file", "--scene", "--screenshot", "--config-url",
                             "--autoplay", "--size", "--save-crash"})
      if (cli.count(name) > 0 && cli.get_option(name)->as<std::string>().empty())
        throw CLI::ValidationError(name, "an empty text names nothing");
    if (cli.count("--size") > 0) {
      std::smatch match;
      static const std::regex pattern(R"((\d{2,5})x(\d{2,5}))");
      if (!std::regex_match(size, match, pattern)) throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, e.g. 1280x720");
      // The pattern lets through two to five digits a side, 10 to 99999, so neither conversion can
      // overflow. "1280x720" gives a width of 1280 and a height of 720.
      options.width = std::stoi(match[1]);
      options.height = std::stoi(match[2]);
    }
    if (cli.count("--autoplay") > 0) {
      std::optional<Autoplay> parsed = ParseAutoplay(autoplay);
      if (!parsed)
        throw CLI::ValidationError("--autoplay", "\"" + autoplay +
                                                     "\" is not one of career:N, quick, crash:N (N a career race "
                                                     "index, 0 for the first), shop, trial:TRACK");
      options.autoplay = *parsed;
      options.headless = true;
      // Naming the menu itself is allowed, since the run starts there anyway.
      if (!options.scene.empty() && options.scene != "Menu")
        throw CLI::ValidationError("--autoplay", "plays from the menu; it cannot start in --scene " + options.scene);
      // A screenshot goes with autoplay only when a replay time is given too: that pair plays the
      // crash headless first and then saves one frame of its replay.
      if (!options.screenshot.empty() && options.replayAt < 0)
        throw CLI::ValidationError("--autoplay", "runs headless; --screenshot needs a window");
    }
    if (!options.saveCrash.empty()) {
      if (!options.screenshot.empty() || options.replayAt >= 0)
        throw CLI::ValidationError("--save-crash", "writes a clip; it does not go with --screenshot or --replay-at");
      // Without --autoplay the mode becomes Crash and the race stays 0, so --save-crash alone
      // means crash:0. This has to come before the next check, which refuses the modes that are
      // not a crash.
      if (options.autoplay.mode == AutoplayMode::Default) options.autoplay.mode = AutoplayMode::Crash;
      if (options.autoplay.mode != AutoplayMode::Crash)
        throw CLI::ValidationError("--save-crash", "saves the replay of a crash: --autoplay crash:N or none");
      options.headless = true;
    }
    // Zero is a valid time, the very start of the replay, so "not given" is the field's default of
    // -1 and the test is for 0 or more. This block does not run together with --save-crash, which
    // has refused a replay time above.
    if (options.replayAt >= 0) {
      if (options.screenshot.empty()) throw CLI::ValidationError("--replay-at", "needs --screenshot FILE");
      if (options.autoplay.mode == AutoplayMode::Default) options.autoplay.mode = AutoplayMode::Crash;
      if (options.autoplay.mode != AutoplayMode::Crash)
        throw CLI::ValidationError("--replay-at", "shows the replay of a crash: --autoplay crash:N or none");
      options.headless = true;
    }
  } catch (const CLI::ParseError& e) {
    // Help is a success; every malformed command line is the one documented code.
    exitCode = cli.exit(e) == 0 ? 0 : kBadCommandLine;
    return std::nullopt;
  }
  exitCode = 0;
  return options;
}

}  // namespace ragdash::app
