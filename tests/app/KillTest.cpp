#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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

enum class KillAt { JustAfterTheTrigger, RandomMoment };

struct KilledRun {
  bool killed = false;
  bool sawTrigger = false;
  double seconds = 0;         // wall time from the start to the end or the kill
  double afterTrigger = 0;    // from the trigger line to the end or the kill
  std::string output;
};

// Plays `autoplay` (an --autoplay mode) in the real executable and SIGKILLs it: `delay` after it
// prints `trigger`, or `delay` after the start.
KilledRun PlayAndKill(const std::filesystem::path& dataDir, const std::string& autoplay, unsigned seed,
                      const std::string& trigger, KillAt when, std::chrono::microseconds delay) {
  KilledRun run;
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string dir = dataDir.string();
  const std::string seedText = std::to_string(seed);
  // A copy of the game may be named, so that a long run does not change under a rebuild.
  const char* game = std::getenv("RAGDASH_KILL_GAME");
  const std::string executable = game != nullptr && *game != '\0' ? game : RAGDASH_EXECUTABLE;
  const char* assetsDir = std::getenv("RAGDASH_KILL_ASSETS");
  const std::string assets = assetsDir != nullptr && *assetsDir != '\0' ? assetsDir : RAGDASH_SOURCE_DIR "/assets";
  std::vector<std::string> args = {executable, "--assets", assets, "--data-dir", dir,
                                   "--autoplay", autoplay, "--seed", seedText};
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
  Clock::time_point triggeredAt{};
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
      if (!run.sawTrigger && run.output.find(trigger) != std::string::npos) {
        run.sawTrigger = true;
        triggeredAt = Clock::now();
        if (when == KillAt::JustAfterTheTrigger) killAt = triggeredAt + delay;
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
  const Clock::time_point ended = Clock::now();
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.seconds = std::chrono::duration<double>(ended - start).count();
  if (run.sawTrigger) run.afterTrigger = std::chrono::duration<double>(ended - triggeredAt).count();
  return run;
}

// When to kill, learnt from the runs that ended before their kill: how long a whole run and the
// rest of a run after its trigger took on this machine now. A fast machine or a loaded one moves
// these, so the kills keep landing inside the runs.
class KillMoments {
 public:
  KillMoments(unsigned seed, double triggerWindow) : random_(seed), triggerWindow_(triggerWindow) {}

  KillAt When(int attempt) const { return attempt % 2 == 0 ? KillAt::JustAfterTheTrigger : KillAt::RandomMoment; }
  std::chrono::microseconds Delay(KillAt when) {
    const double upTo = when == KillAt::JustAfterTheTrigger ? std::min(triggerWindow_, 0.9 * afterTrigger_) : 0.9 * whole_;
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, static_cast<int>(upTo * 1e6))(random_));
  }
  void Learn(const KilledRun& run) {
    if (run.killed) return;
    whole_ = run.seconds;
    if (run.sawTrigger) afterTrigger_ = run.afterTrigger;
  }
  unsigned Seed() { return random_(); }

 private:
  std::mt19937 random_;
  double triggerWindow_;
  double whole_ = 1.5;
  double afterTrigger_ = 1.0;
};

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
  // Up to 60 ms after the unlock: the result screen's commits follow it closely.
  KillMoments moments(seed, 0.06);
  auto career = NewCareer();
  SavedCareer before = ReadSaved(career->Path());
  int killed = 0, afterUnlock = 0, unlockKept = 0, prizeOwed = 0, owedPaid = 0, finished = 0, careers = 1;
  bool owedAtStart = false;
  // Until the kills are done and at least one of them came after a saved unlock.
  for (int attempt = 0; (killed < kills || unlockKept == 0) && attempt < 10 * kills + 10; ++attempt) {
    const KillAt when = moments.When(attempt);
    const KilledRun run = PlayAndKill(career->Path(), "career:" + std::to_string(before.unlocked), moments.Seed(),
                                      "New level unlocked", when, moments.Delay(when));
    moments.Learn(run);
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
      if (when == KillAt::JustAfterTheTrigger && run.sawTrigger) ++afterUnlock;
      if (after.unlocked > before.unlocked) ++unlockKept;
      if (after.pending > 0) ++prizeOwed;
    } else {
      ++finished;
      if (const char* verbose = std::getenv("RAGDASH_KILL_VERBOSE"); verbose != nullptr && *verbose != '\0') {
        std::printf("not killed (%s): %s\n", when == KillAt::JustAfterTheTrigger ? "after unlock" : "random",
                    run.output.substr(run.output.size() > 400 ? run.output.size() - 400 : 0).c_str());
      }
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
  EXPECT_GE(killed, kills) << "too many runs ended before their kill";
  EXPECT_GT(unlockKept, 0) << "no kill came after a saved unlock: did the autopilot win no race?";
  std::printf(
      "kills: %d (%d just after an unlock, %d with the unlock saved, %d with a prize owed), owed prizes paid by the "
      "next start: %d, runs that ended before their kill: %d, careers: %d, final money %d, races open %d\n",
      killed, afterUnlock, unlockKept, prizeOwed, owedPaid, finished, careers, before.money, before.unlocked + 1);
}

// The showrooms as the file holds them after a kill: the money and which models are owned.
struct SavedShop {
  std::string integrity = "ok";
  int money = 0;
  std::map<std::string, bool> owned;  // by lock key, for the priced models
};

SavedShop ReadShop(const std::filesystem::path& dir, const std::map<std::string, int>& prices) {
  SavedShop saved;
  test::SqliteConnection raw(dir / "prefs.sqlite3");
  saved.integrity = raw.Query("PRAGMA integrity_check").at(0).at(0);
  for (const auto& [key, price] : prices) saved.owned[key] = false;
  for (const auto& row : raw.Query("SELECT key, value FROM prefs")) {
    if (row[0] == "MONEY") saved.money = std::stoi(row[1]);
    if (prices.count(row[0]) != 0) saved.owned[row[0]] = std::stoi(row[1]) == 0;
  }
  return saved;
}

// Money plus the price of everything owned: a purchase moves value from one to the other.
long long Worth(const SavedShop& shop, const std::map<std::string, int>& prices) {
  long long worth = shop.money;
  for (const auto& [key, owned] : shop.owned)
    if (owned) worth += prices.at(key);
  return worth;
}

std::unique_ptr<test::TempDirectory> NewShop(int money) {
  auto dir = std::make_unique<test::TempDirectory>();
  test::SqliteConnection raw(dir->Path() / "prefs.sqlite3");
  const std::string error = raw.Execute(
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL);"
      "INSERT INTO prefs VALUES('MONEY', 'int', " + std::to_string(money) + ")");
  if (!error.empty()) throw std::runtime_error(error);
  return dir;
}

// "Showroom prices: VEHICLE_LOCKED1=1500, ..." from a shop run's log.
std::map<std::string, int> PricesIn(const std::string& output) {
  std::map<std::string, int> prices;
  static const std::string kLine = "Showroom prices: ";
  const std::size_t at = output.find(kLine);
  if (at == std::string::npos) return prices;
  std::istringstream list(output.substr(at + kLine.size(), output.find('\n', at) - at - kLine.size()));
  std::string item;
  while (std::getline(list, item, ',')) {
    item.erase(0, item.find_first_not_of(' '));
    const std::size_t equals = item.find('=');
    if (equals != std::string::npos) prices[item.substr(0, equals)] = std::stoi(item.substr(equals + 1));
  }
  return prices;
}

// The showrooms visited again and again by the real game with money for everything, killed at
// random moments and just after a purchase is confirmed. After every kill the file is sound and the
// money plus the price of everything owned is what it was: a purchase is saved whole or not at all.
TEST(KillTest, KilledPurchasesKeepMoneyPlusWhatWasBought) {
  const int kills = FromEnvironment("RAGDASH_KILLS", 4);
  const unsigned seed = static_cast<unsigned>(FromEnvironment("RAGDASH_KILL_SEED", 20));
  // The prices, from a visit with no money.
  auto probe = NewShop(0);
  const KilledRun listed = PlayAndKill(probe->Path(), "shop", seed, "never printed", KillAt::RandomMoment,
                                       std::chrono::hours(1));
  const std::map<std::string, int> prices = PricesIn(listed.output);
  ASSERT_FALSE(prices.empty()) << listed.output;
  int total = 0;
  for (const auto& [key, price] : prices) total += price;

  // Up to 20 ms after the confirm: its commit follows at once.
  KillMoments moments(seed, 0.02);
  auto shop = NewShop(total);
  SavedShop before = ReadShop(shop->Path(), prices);
  int killed = 0, afterConfirm = 0, purchaseKept = 0, purchaseNotYet = 0, finished = 0, visits = 1;
  // Until the kills are done and at least one of them came just after a saved purchase.
  for (int attempt = 0; (killed < kills || purchaseKept == 0) && attempt < 10 * kills + 10; ++attempt) {
    const KillAt when = moments.When(attempt);
    const KilledRun run = PlayAndKill(shop->Path(), "shop", moments.Seed(), "Showroom: confirming", when,
                                      moments.Delay(when));
    moments.Learn(run);
    const SavedShop after = ReadShop(shop->Path(), prices);
    SCOPED_TRACE("attempt " + std::to_string(attempt) + (run.killed ? ", killed" : ", not killed") + "\n" +
                 run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0));
    ASSERT_EQ(after.integrity, "ok");
    EXPECT_EQ(Worth(after, prices), Worth(before, prices)) << "money plus the price of what is owned changed";
    int newlyOwned = 0;
    for (const auto& [key, owned] : after.owned) {
      EXPECT_TRUE(owned || !before.owned.at(key)) << key << ": a model bought went back";
      if (owned && !before.owned.at(key)) ++newlyOwned;
    }
    if (run.killed) {
      ++killed;
      if (when == KillAt::JustAfterTheTrigger && run.sawTrigger) {
        ++afterConfirm;
        ++(newlyOwned > 0 ? purchaseKept : purchaseNotYet);
      }
    } else {
      ++finished;
    }
    before = after;
    if (std::none_of(after.owned.begin(), after.owned.end(), [&](const auto& entry) {
          return !entry.second && prices.at(entry.first) <= after.money;
        })) {
      // Nothing more to buy: a new visitor with money for everything.
      shop = NewShop(total);
      ++visits;
      before = ReadShop(shop->Path(), prices);
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(killed, kills) << "too many runs ended before their kill";
  EXPECT_GT(purchaseKept, 0) << "no kill came after a saved purchase: did the shopper buy nothing?";
  std::printf(
      "purchase kills: %d (%d just after a confirm: %d with the purchase saved whole, %d with none of it saved), "
      "runs that ended before their kill: %d, shoppers: %d\n",
      killed, afterConfirm, purchaseKept, purchaseNotYet, finished, visits);
}

// "Prize:     150$" from a run's summary; 0 without one.
int PrizeIn(const std::string& output) {
  static const std::string kLine = "Prize:     ";
  const std::size_t at = output.find(kLine);
  return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + kLine.size());
}

// Another program holds the saved file's write lock from before the game starts until a random
// moment near the run's end (the file still in a sqlite3 shell's journal mode, so the game cannot even
// prepare its writes at the start); every other run is also killed at a random moment. After
// every run the file is sound and nothing went back, and a run that ended on its own has its
// prize in the file, however soon it ended: the game waits longer than that for the lock.
TEST(KillTest, ALockHeldOverTheStartLosesNothing) {
  // Each run waits for its lock: a long run of kills plays at most 50 of these.
  const int kills = std::min(FromEnvironment("RAGDASH_KILLS", 4), 25);
  const unsigned seed = static_cast<unsigned>(FromEnvironment("RAGDASH_KILL_SEED", 20));
  KillMoments moments(seed, 0.06);
  std::mt19937 random(seed + 1);
  auto career = NewCareer();
  SavedCareer before = ReadSaved(career->Path());
  int killed = 0, lockedRuns = 0, savedAfterTheLock = 0;
  double toSummary = 0.5;  // wall seconds from a run's start to its summary, learnt
  for (int attempt = 0; attempt < 2 * kills; ++attempt) {
    const bool kill = attempt % 2 == 1;
    test::SqliteConnection locker(career->Path() / "prefs.sqlite3");
    ASSERT_EQ(locker.Execute("BEGIN IMMEDIATE"), "");
    // Let go near the run's end: from half the time the last run took to its summary (its play,
    // not its wait for the lock at the close) to a second after that, well within the close's wait.
    const auto hold = std::chrono::microseconds(static_cast<int>(0.5 * toSummary * 1e6) +
                                                std::uniform_int_distribution<int>(0, 1000000)(random));
    std::thread release([&] {
      std::this_thread::sleep_for(hold);
      locker.Execute("ROLLBACK");
    });
    const KilledRun run = PlayAndKill(career->Path(), "career:" + std::to_string(before.unlocked), moments.Seed(),
                                      "== Ragdash autoplay", KillAt::RandomMoment,
                                      kill ? moments.Delay(KillAt::RandomMoment) : std::chrono::hours(1));
    release.join();
    moments.Learn(run);
    if (!run.killed && run.sawTrigger) toSummary = run.seconds - run.afterTrigger;
    ++lockedRuns;
    const SavedCareer after = ReadSaved(career->Path());
    SCOPED_TRACE("attempt " + std::to_string(attempt) + (run.killed ? ", killed" : ", not killed") + "\n" +
                 run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0));
    ASSERT_EQ(after.integrity, "ok");
    EXPECT_GE(after.money, before.money) << "money went down";
    EXPECT_GE(after.unlocked, before.unlocked) << "an unlock went back";
    EXPECT_GE(after.money + after.pending, before.money + before.pending) << "a prize owed was lost";
    if (run.killed) {
      ++killed;
    } else {
      // The lock goes sooner after the run's end than the game waits for it at its close.
      EXPECT_EQ(after.money + after.pending - (before.money + before.pending), PrizeIn(run.output))
          << "the prize of a run that outlived its lock is not in the file";
      ++savedAfterTheLock;
    }
    before = after;
    if (run.output.find("the ladder has no race") != std::string::npos) {
      career = NewCareer();
      before = ReadSaved(career->Path());
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(savedAfterTheLock, 0) << "no run ended on its own";
  std::printf("runs with a lock over the start: %d (%d killed, %d ended on their own with their prize saved)\n",
              lockedRuns, killed, savedAfterTheLock);
}

}  // namespace
}  // namespace ragdash
