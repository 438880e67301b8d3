#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/SqliteConnection.h"
#include "support/TempDirectory.h"

extern char** environ;

namespace ragdash {
namespace {

using Clock = std::chrono::steady_clock;

// The career as the file holds it after a kill, read as the next start would read it.
struct SavedCareer {
  std::string integrity = "ok";
  int money = 0;
  int pending = 0;
  int unlocked = 0;
  int reward = 0;  // the money prize of the race played, as first
};

SavedCareer ReadSaved(const std::filesystem::path& dir) {
  SavedCareer saved;
  const std::filesystem::path file = dir / "prefs.sqlite3";
  if (!std::filesystem::exists(file)) return saved;
  test::SqliteConnection raw(file);
  saved.integrity = raw.Query("PRAGMA integrity_check").at(0).at(0);
  if (raw.Query("SELECT name FROM sqlite_master WHERE name = 'prefs'").empty()) return saved;
  auto value = [&](const char* key) {
    auto rows = raw.Query(std::string("SELECT value FROM prefs WHERE key = '") + key + "'");
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
  };
  saved.money = value("MONEY");
  saved.pending = value("PENDING_PRIZE");
  saved.unlocked = value("UNLOCKED_LEVELS");
  saved.reward = value("REWARD_MONEY");
  return saved;
}

// A fresh career driving the showroom's fastest car, so that the autopilot wins its races and each
// win opens the next one.
std::unique_ptr<test::TempDirectory> NewCareer() {
  auto dir = std::make_unique<test::TempDirectory>();
  test::SqliteConnection raw(dir->Path() / "prefs.sqlite3");
  const std::string error = raw.Execute(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL);"
      "INSERT INTO prefs VALUES('NEW_VEHICLE_UNLOCKED', 'int', 3), ('VEHICLE_LOCKED3', 'int', 0)");
  if (!error.empty()) throw std::runtime_error(error);
  return dir;
}

enum class KillAt { JustAfterTheUnlock, RandomMoment };

struct KilledRun {
  bool killed = false;
  bool sawUnlock = false;
  std::string output;
};

// Plays a career race in the real executable and SIGKILLs it: `delay` after it logs the unlock, or
// `delay` after the start.
KilledRun PlayAndKill(const std::filesystem::path& dataDir, int race, unsigned seed, KillAt when,
                std::chrono::microseconds delay) {
  KilledRun run;
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string dir = dataDir.string();
  const std::string mode = "career:" + std::to_string(race);
  const std::string seedText = std::to_string(seed);
  // A copy of the game may be named, so that a long run does not change under a rebuild.
  const char* game = std::getenv("RAGDASH_KILL_GAME");
  const std::string executable = game != nullptr && *game != '\0' ? game : RAGDASH_EXECUTABLE;
  const char* assetsDir = std::getenv("RAGDASH_KILL_ASSETS");
  const std::string assets = assetsDir != nullptr && *assetsDir != '\0' ? assetsDir : RAGDASH_SOURCE_DIR "/assets";
  std::vector<std::string> args = {executable, "--assets", assets, "--data-dir", dir,
                                   "--autoplay", mode, "--seed", seedText};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + executable);
  }

  const Clock::time_point start = Clock::now();
  Clock::time_point killAt = when == KillAt::RandomMoment ? start + delay : Clock::time_point::max();
  bool sent = false;
  std::array<char, 4096> buffer{};
  for (;;) {
    pollfd poller{fds[0], POLLIN, 0};
    poll(&poller, 1, 1);
    if (poller.revents & (POLLIN | POLLHUP)) {
      const ssize_t got = read(fds[0], buffer.data(), buffer.size());
      if (got <= 0) break;
      run.output.append(buffer.data(), static_cast<std::size_t>(got));
      if (!run.sawUnlock && run.output.find("New level unlocked") != std::string::npos) {
        run.sawUnlock = true;
        if (when == KillAt::JustAfterTheUnlock) killAt = Clock::now() + delay;
      }
    }
    if (!sent && Clock::now() >= killAt) {
      kill(pid, SIGKILL);
      sent = true;
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return run;
}

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// A career played race after race by the real game, killed at random moments and just after a
// won race opens the next one. After every kill the file is sound, the money never goes down, an
// unlock never goes back, and a prize is never lost: the prize of a kept unlock is paid or owed.
// RAGDASH_KILLS sets the number of kills (scripts/killtest runs hundreds), RAGDASH_KILL_SEED the
// seed, RAGDASH_KILL_GAME and RAGDASH_KILL_ASSETS the executable and its assets.
TEST(KillTest, KilledCareerKeepsItsFileMoneyUnlocksAndPrizes) {
  const int kills = FromEnvironment("RAGDASH_KILLS", 4);
  const unsigned seed = static_cast<unsigned>(FromEnvironment("RAGDASH_KILL_SEED", 20));
  std::mt19937 random(seed);
  auto career = NewCareer();
  SavedCareer before = ReadSaved(career->Path());
  // A whole race's wall time, learnt from the runs that ended before their kill.
  double raceSeconds = 1.5;
  int killed = 0, afterUnlock = 0, unlockKept = 0, prizeOwed = 0, owedPaid = 0, finished = 0, careers = 1;
  bool owedAtStart = false;
  for (int attempt = 0; killed < kills && attempt < 4 * kills; ++attempt) {
    const KillAt when = attempt % 2 == 0 ? KillAt::JustAfterTheUnlock : KillAt::RandomMoment;
    const auto delay = when == KillAt::JustAfterTheUnlock
                           ? std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random))
                           : std::chrono::microseconds(std::uniform_int_distribution<int>(
                                 0, static_cast<int>(raceSeconds * 1.1e6))(random));
    const Clock::time_point start = Clock::now();
    const KilledRun run = PlayAndKill(career->Path(), before.unlocked, random(), when, delay);
    const SavedCareer after = ReadSaved(career->Path());
    SCOPED_TRACE("attempt " + std::to_string(attempt) + ", race " + std::to_string(before.unlocked) +
                 (run.killed ? ", killed" : ", not killed") + "\n" + run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0));
    ASSERT_EQ(after.integrity, "ok");
    EXPECT_GE(after.money, before.money) << "money went down";
    EXPECT_GE(after.unlocked, before.unlocked) << "an unlock went back";
    EXPECT_GE(after.money + after.pending, before.money + before.pending) << "a prize owed was lost";
    if (after.unlocked > before.unlocked) {
      EXPECT_GE(after.money + after.pending - (before.money + before.pending), after.reward)
          << "the unlock was kept without its prize";
    }
    if (owedAtStart && after.pending == 0 && after.money >= before.money + before.pending) ++owedPaid;
    if (run.killed) {
      ++killed;
      if (when == KillAt::JustAfterTheUnlock && run.sawUnlock) ++afterUnlock;
      if (after.unlocked > before.unlocked) ++unlockKept;
      if (after.pending > 0) ++prizeOwed;
    } else {
      ++finished;
      if (const char* verbose = std::getenv("RAGDASH_KILL_VERBOSE"); verbose != nullptr && *verbose != '\0') {
        std::printf("not killed (%s): %s\n", when == KillAt::JustAfterTheUnlock ? "after unlock" : "random",
                    run.output.substr(run.output.size() > 400 ? run.output.size() - 400 : 0).c_str());
      }
      raceSeconds = std::max(raceSeconds, std::chrono::duration<double>(Clock::now() - start).count());
      if (run.output.find("the ladder has no race") != std::string::npos) {
        // The whole ladder is won: a new career.
        career = NewCareer();
        ++careers;
        before = ReadSaved(career->Path());
        owedAtStart = false;
        continue;
      }
    }
    owedAtStart = after.pending > 0;
    before = after;
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(killed, kills) << "too many runs ended before their kill";
  EXPECT_GT(unlockKept, 0) << "no kill came after a saved unlock: did the autopilot win no race?";
  std::printf(
      "kills: %d (%d just after an unlock, %d with the unlock saved, %d with a prize owed), owed prizes paid by the "
      "next start: %d, runs that ended before their kill: %d, careers: %d, final money %d, races open %d\n",
      killed, afterUnlock, unlockKept, prizeOwed, owedPaid, finished, careers, before.money, before.unlocked + 1);
}

}  // namespace
}  // namespace ragdash
