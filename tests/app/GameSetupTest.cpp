#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "data/DataManager.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/log/LogSinks.h"
#include "support/TempDirectory.h"

namespace ragdash::app {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --log-file: every line of the run goes to the file as well as to stderr, from the first one on;
// a file that cannot be written stops the start with the reason.
TEST(GameSetupTest, TheLogFileGetsEveryLineAndAnUnwritableOneStopsTheStart) {
  test::TempDirectory dir;
  auto capture = std::make_shared<platform::CaptureLogSink>();
  platform::Log::AddSink(capture);
  {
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
  EXPECT_EQ(written.find("after the run"), std::string::npos) << "the sink leaves with the run";

  {
    platform::Engine engine;
    GameSetup setup;
    AppOptions options;
    options.dataDir = (dir.Path() / "data").string();
    options.logFile = (dir.Path() / "missing" / "run.log").string();
    EXPECT_FALSE(setup.Prepare(engine, app::GameOptionsFor(options)));
  }
  EXPECT_TRUE(capture->Contains("cannot open the log file \"" + (dir.Path() / "missing" / "run.log").string() +
                                "\" for writing"));
  platform::Log::RemoveSink(capture);
}

}  // namespace
}  // namespace ragdash::app
