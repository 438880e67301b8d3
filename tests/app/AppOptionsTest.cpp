/*
 * Checks how command lines turn into AppOptions and how those options bound a headless run. Parse
 * builds an argument array and hands it to ParseCommandLine, which answers in two ways at once: an
 * optional set of options and an exit code. A good line gives options and code 0, a malformed one
 * gives no options and 105, and a request for help gives no options but 0, so the two have to be
 * read together. The last test fills AppOptions directly and looks only at the frame budget.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/HeadlessRun.h"

namespace ragdash::app {
namespace {

// Takes its own copy of the arguments because the parser wants writable char pointers. The array
// has no closing null pointer as main's has, so the parser must go by the count.
std::optional<AppOptions> Parse(std::vector<std::string> args, int& exitCode) {
  // The program name fills slot 0. It goes in before the pointers are taken, since inserting moves
  // the strings and would leave earlier pointers dangling.
  args.insert(args.begin(), "ragdash");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), exitCode);
}

TEST(AppOptionsTest, AutoplayTakesItsThreeFormsAndRejectsTheRest) {
  struct Case {
    std::string text;
    bool valid;
    AutoplayMode mode;
    int race;
  };
  // Career and crash need a race number of 0 or more, quick and shop take no suffix, and trial
  // needs a track name. In the invalid rows the mode and race are fillers that the loop never
  // compares.
  const Case cases[] = {
      {"career:0", true, AutoplayMode::Career, 0},   {"career:5", true, AutoplayMode::Career, 5},
      {"quick", true, AutoplayMode::Quick, 0},       {"crash:2", true, AutoplayMode::Crash, 2},
      {"shop", true, AutoplayMode::Shop, 0},         {"shop:1", false, {}, 0},
      {"career", false, {}, 0},                      {"career:", false, {}, 0},
      {"career:-1", false, {}, 0},                   {"crash:x", false, {}, 0},
      {"Quick", false, {}, 0},                       {"quick:1", false, {}, 0},
      {"career:1 ", false, {}, 0},                   {"race:1", false, {}, 0},
      {"trial:Harbour", true, AutoplayMode::Trial, 0}, {"trial:Race_Harbour", true, AutoplayMode::Trial, 0},
      {"trial:Harbour Night", true, AutoplayMode::Trial, 0}, {"trial:", false, {}, 0},
      {"trial:../etc", false, {}, 0},                {"trial: Harbour", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int exitCode = -1;
    auto options = Parse({"--autoplay", c.text}, exitCode);
    // Ends the test on a mismatch, so the checks below never read an empty optional.
    ASSERT_EQ(options.has_value(), c.valid);
    if (!c.valid) {
      EXPECT_NE(exitCode, 0);
      continue;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(options->autoplay.mode, c.mode);
    EXPECT_EQ(options->autoplay.race, c.race);
    // Skips the six characters of "trial:", so "trial:Race_Harbour" must give the track
    // "Race_Harbour", with its prefix kept.
    EXPECT_EQ(options->autoplay.track, c.mode == AutoplayMode::Trial ? std::string(c.text).substr(6) : "");
    EXPECT_TRUE(options->headless) << "autoplay runs without a window";
  }
}

// Autoplay together with a scene is accepted only when that scene is the menu.
TEST(AppOptionsTest, AutoplayStartsFromTheMenuOnly) {
  int exitCode = -1;
  EXPECT_FALSE(Parse({"--autoplay", "quick", "--scene", "Race_Forest"}, exitCode));
  EXPECT_NE(exitCode, 0);
  EXPECT_TRUE(Parse({"--autoplay", "quick", "--scene", "Menu"}, exitCode));
  EXPECT_FALSE(Parse({"--max-seconds", "0"}, exitCode)) << "a run bounded to nothing";
  EXPECT_FALSE(Parse({"--max-seconds", "-3"}, exitCode));
}

// Every malformed command line gives the one documented exit code; help is a success.
TEST(AppOptionsTest, AMalformedCommandLineExitsWith105) {
  // Several rows sit just past a limit: 4294967296 is one more than a 32-bit seed can hold, 1e309
  // overflows a double and 1e-400 rounds to zero. Race modes go by exact name, so "sprint" and "2"
  // fail where "Sprint" passes.
  const std::vector<std::vector<std::string>> bad = {
      {"--max-seconds", "nan"},  {"--max-seconds", "inf"},  {"--max-seconds", "0"},
      {"--frames", "99999999999"}, {"--frames", "-1"},       {"--frames", "many"},
      {"--seed", "-1"},          {"--seed", "4294967296"},  {"--no-such-option"},
      {"stray"},                 {"--data-dir", ""},        {"--log-file", ""},
      {"--scene", ""},           {"--screenshot", ""},      {"--size", "1x1"},
      {"--autoplay", "race:1"},  {"--frames"},              {"--repeat", "0"},
      {"--autoplay", ""},        {"--seed", ""},            {"--size", ""},
      {"--max-seconds", "1e309"}, {"--max-seconds", "1e-400"}, {"--replay-at", "-1"},
      {"--race-mode", "Drag"},   {"--race-mode", "sprint"}, {"--race-mode", "2"},  {"--race-mode"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(testing::PrintToString(args));
    // Set back for each row, so a 105 from the row before cannot pass for this one's.
    int exitCode = -1;
    EXPECT_FALSE(Parse(args, exitCode));
    EXPECT_EQ(exitCode, 105);
  }
  int exitCode = -1;
  EXPECT_FALSE(Parse({"--help"}, exitCode));
  EXPECT_EQ(exitCode, 0);
  // Huge but finite, so it is a valid bound, unlike "inf" above.
  EXPECT_TRUE(Parse({"--data-dir", "/tmp/x", "--max-seconds", "1e300"}, exitCode));
  for (const char* mode : {"LastManStanding", "Circuit", "Sprint", "TimeTrial"}) {
    auto options = Parse({"--race-mode", mode}, exitCode);
    ASSERT_TRUE(options) << mode;
    EXPECT_EQ(options->raceMode, mode);
  }
}

TEST(AppOptionsTest, AReplayScreenshotCrashesFirstAndNeedsAPicture) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
    int race;
  };
  // A replay time selects the crash autoplay by itself, with race 0 unless "crash:2" or the like
  // names another. It needs a screenshot file and a finite time of 0 or more, and it clashes with
  // other autoplay modes. The last row shows that a crash run with a screenshot but no replay time
  // is refused as well.
  const Case cases[] = {
      {{"--replay-at", "3.5", "--screenshot", "r.png"}, true, 0},
      {{"--replay-at", "0", "--screenshot", "r.png", "--autoplay", "crash:2"}, true, 2},
      {{"--replay-at", "3.5"}, false, 0},
      {{"--replay-at", "-1", "--screenshot", "r.png"}, false, 0},
      {{"--replay-at", "nan", "--screenshot", "r.png"}, false, 0},
      {{"--replay-at", "3", "--screenshot", "r.png", "--autoplay", "quick"}, false, 0},
      {{"--autoplay", "crash:0", "--screenshot", "r.png"}, false, 0},
  };
  for (const Case& c : cases) {
    // Rows hold two, four or six arguments, so more than four means that index 5 exists.
    SCOPED_TRACE(c.args.front() + " " + c.args[1] + (c.args.size() > 4 ? " " + c.args[5] : ""));
    int exitCode = -1;
    auto options = Parse(c.args, exitCode);
    ASSERT_EQ(options.has_value(), c.valid);
    if (!c.valid) {
      EXPECT_EQ(exitCode, 105);
      continue;
    }
    EXPECT_EQ(options->autoplay.mode, AutoplayMode::Crash);
    EXPECT_EQ(options->autoplay.race, c.race);
    EXPECT_TRUE(options->headless) << "the crash itself plays without a window";
  }
}

// The message names the option and says what it wants, in a line a person reads (CLI11's own
// ranges print the largest double in 309 digits and call a tiny positive number out of range).
TEST(AppOptionsTest, ABadNumberSaysWhatIsWanted) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--max-seconds", "-1"}, "--max-seconds: expected a number of seconds above 0, got \"-1\""},
      {{"--max-seconds", "1e309"}, "--max-seconds: expected a number of seconds above 0, got \"1e309\""},
      {{"--replay-at", "-2"}, "--replay-at: expected a number of seconds, 0 or more, got \"-2\""},
      {{"--frames", "99999999999"}, "--frames: expected a whole number of frames from 0 to 2147483647, got \"99999999999\""},
      {{"--seed", ""}, "--seed: expected a whole number from 0 to 4294967295, got \"\""},
      {{"--repeat", "0"}, "--repeat: expected a whole number of plays from 1 to 100000, got \"0\""},
      {{"--autoplay", ""}, "--autoplay: an empty text names nothing"},
      {{"--size", ""}, "--size: an empty text names nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    int exitCode = -1;
    // Capturing starts before the parse and is read straight after it, so `printed` holds this
    // row's output alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Parse(c.args, exitCode));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 105);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    // Keeps the message to a readable length; a limit printed in 309 digits would already break
    // this.
    EXPECT_LT(printed.size(), 200u) << printed;
  }
  // A tiny bound is still a bound: one frame.
  int exitCode = -1;
  // 1e-320 is tiny, but a double can still hold it above zero, so it is accepted where 1e-400 is
  // not.
  auto options = Parse({"--max-seconds", "1e-320"}, exitCode);
  ASSERT_TRUE(options);
  EXPECT_EQ(HeadlessFrameBudget(*options), 1);
}

TEST(AppOptionsTest, TheHeadlessBoundIsTheTighterOfFramesAndGameSeconds) {
  struct Case {
    int frames;
    double maxSeconds;
    int budget;
  };
  // Zero means no bound of that kind, and a game second counts as 60 frames. With 5000 frames and
  // 30 seconds, 30 * 60 = 1800 is the smaller and wins. With neither bound the budget is 72000
  // frames, twenty minutes of play. A bound of 0.001 seconds comes to 0.06 frames and still gives
  // one.
  const Case cases[] = {
      {0, 0, 60 * 60 * 20}, {500, 0, 500}, {0, 30, 1800}, {500, 30, 500}, {5000, 30, 1800}, {0, 0.001, 1},
  };
  for (const Case& c : cases) {
    AppOptions options;
    options.frames = c.frames;
    options.maxSeconds = c.maxSeconds;
    EXPECT_EQ(HeadlessFrameBudget(options), c.budget) << c.frames << " frames, " << c.maxSeconds << " s";
  }
}

}  // namespace
}  // namespace ragdash::app
