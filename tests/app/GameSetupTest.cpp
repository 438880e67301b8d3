#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "data/DataManager.h"
#include "platform/ads/LocalAdService.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/VehicleInputSource.h"
#include "platform/storage/SqlitePreferencesStore.h"
#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/LogSinks.h"
#include "support/TempDirectory.h"

namespace ragdash::app {
namespace {

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search for its lines.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ends the test executable with a failure if the scope is still running after `seconds`: a start
// that hangs must fail the test, not hang the run.
class Watchdog {
 public:
  Watchdog(int seconds, std::string what) : what_(std::move(what)) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock lock(mutex_);
      if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
        std::fprintf(stderr, "FAILED: %s did not finish within %d s\n", what_.c_str(), seconds);
        std::_Exit(1);
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// A FIFO in place of one of the data directory's files is named in the log and never opened (an
// open would wait for a writer for ever); the game starts, and a FIFO in place of the saved data
// goes aside like any file that is not a store, so progress is saved in a fresh one.
TEST(GameSetupTest, AFifoInPlaceOfADataFileIsNamedAndTheGameStarts) {
  for (const char* name : {"prefs.sqlite3", "settings.json", "ragdash.log"}) {
    SCOPED_TRACE(name);
    test::TempDirectory dir;
    const std::filesystem::path fifo = dir.Path() / name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    auto capture = std::make_shared<platform::CaptureLogSink>();
    platform::Log::AddSink(capture);
    {
      Watchdog watchdog(20, std::string("the start with a FIFO as ") + name);
      platform::Engine engine;
      GameSetup setup;
      AppOptions options;
      options.dataDir = dir.Path().string();
      ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(options)));
      DataManager::Of(engine).SaveMoneyData(75);
      EXPECT_TRUE(setup.Store()->Flush());
    }
    platform::Log::RemoveSink(capture);
    bool named = false;
    for (const std::string& line : capture->Errors())
      named = named || (line.find(name) != std::string::npos && line.find("FIFO") != std::string::npos);
    EXPECT_TRUE(named) << "no error line names the FIFO";
    EXPECT_EQ(platform::SqlitePreferencesStore(dir.Path()).GetInt("MONEY", 0), 75);
  }
}

// --log-file: every line of the run goes to the file as well as to stderr, from the first one on;
// a file that cannot be written stops the start with the reason.
TEST(GameSetupTest, TheLogFileGetsEveryLineAndAnUnwritableOneStopsTheStart) {
  test::TempDirectory dir;
  // Held here as well as by the log, so the captured lines stay readable after both runs have
  // ended.
  auto capture = std::make_shared<platform::CaptureLogSink>();
  platform::Log::AddSink(capture);
  {
    // The block's end destroys the setup first and then the engine; the line logged after it must
    // no longer reach the file.
    platform::Engine engine;
    GameSetup setup;
    AppOptions options;
    options.dataDir = (dir.Path() / "data").string();
    options.logFile = (dir.Path() / "run.log").string();
    ASSERT_TRUE(setup.Prepare(engine, app::GameOptionsFor(options)));
    platform::Log::Info("a line of the run");
    platform::Log::Error("an error of the run");
  }
  platform::Log::Info("after the run");
  const std::string written = ReadFile(dir.Path() / "run.log");
  EXPECT_NE(written.find("a line of the run"), std::string::npos) << written;
  EXPECT_NE(written.find("an error of the run"), std::string::npos) << written;
  // Means something only because the two searches above found their lines: an empty file would
  // pass this one too.
  EXPECT_EQ(written.find("after the run"), std::string::npos) << "the sink leaves with the run";

  {
    platform::Engine engine;
    GameSetup setup;
    AppOptions options;
    options.dataDir = (dir.Path() / "data").string();
    // Nothing creates the "missing" directory, and opening a file for writing does not create its
    // parent, so this path cannot be opened.
    options.logFile = (dir.Path() / "missing" / "run.log").string();
    EXPECT_FALSE(setup.Prepare(engine, app::GameOptionsFor(options)));
  }
  EXPECT_TRUE(capture->Contains("cannot open the log file \"" + (dir.Path() / "missing" / "run.log").string() +
                                "\" for writing"));
  platform::Log::RemoveSink(capture);
}

// The machine's parts come in through the options: the stand-ins given take their places (and an
// engine system among them joins the frame), the defaults fill the rest, and the input state and
// the pointer system are the engine's before any scene loads.
TEST(GameSetupTest, StandInsTakeTheirPlacesAndDefaultsFillTheRest) {
  test::TempDirectory dir;
  {
    platform::Engine engine;
    GameSetup setup;
    GameOptions options;
    options.dataDir = (dir.Path() / "plain").string();
    ASSERT_TRUE(setup.Prepare(engine, options));
    auto* silent = dynamic_cast<platform::NullAudioDevice*>(engine.Service<platform::AudioDevice>());
    ASSERT_NE(silent, nullptr);
    // The game's silent device keeps no record of what it played: a long headless session grew by
    // every engine note of every race.
    silent->Start(1, platform::AudioClip::FromSamples("note", 10, 1, std::vector<float>(10, 0)), {});
    EXPECT_TRUE(silent->History().empty());
    EXPECT_EQ(silent->PlayingClip(1), "note");
    EXPECT_NE(engine.FindSystem<platform::LocalAdService>(), nullptr);
    EXPECT_EQ(engine.Service<platform::AdService>(), engine.FindSystem<platform::LocalAdService>());
    auto* services = dynamic_cast<platform::HeadlessSystemServices*>(engine.Service<platform::SystemServices>());
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->ApplicationIdentifier(), platform::ServiceSettings::Of(engine).applicationId);
    EXPECT_EQ(engine.Service<platform::InputDevice>(), &setup.Input());
    EXPECT_EQ(engine.FindSystem<platform::InputState>(), &setup.Input());
    EXPECT_EQ(engine.FindSystem<platform::PointerSystem>(), &setup.Pointers());
    EXPECT_NE(engine.Service<platform::VehicleInputSource>(), nullptr);
    EXPECT_EQ(engine.Service<platform::PreferencesStore>(), static_cast<platform::PreferencesStore*>(setup.Store().get()));
  }
  {
    const auto data = dir.Path() / "stand-ins";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"ApplicationId": "com.example.standin"})";
    platform::Engine engine;
    GameSetup setup;
    GameOptions options;
    options.dataDir = data.string();
    options.configUrl = "http://127.0.0.1:9/elsewhere.json";
    auto audio = std::make_shared<platform::NullAudioDevice>();
    options.audio = [&] { return audio; };
    std::string identifier;
    options.systemServices = [&](const std::string& applicationId) {
      identifier = applicationId;
      return std::make_shared<platform::HeadlessSystemServices>("stand-in");
    };
    options.ads = std::make_shared<platform::LocalAdService>();
    ASSERT_TRUE(setup.Prepare(engine, options));
    EXPECT_EQ(engine.Service<platform::AudioDevice>(), audio.get());
    EXPECT_EQ(identifier, "com.example.standin");
    EXPECT_EQ(platform::SystemServices::Of(engine).ApplicationIdentifier(), "stand-in");
    EXPECT_EQ(engine.Service<platform::AdService>(), options.ads.get());
    EXPECT_EQ(engine.FindSystem<platform::LocalAdService>(), options.ads.get()) << "the stand-in's clock runs";
    EXPECT_EQ(platform::ServiceSettings::Of(engine).url, "http://127.0.0.1:9/elsewhere.json");
  }
}

}  // namespace
}  // namespace ragdash::app
