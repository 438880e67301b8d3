#include "platform/core/log/RotatingFileLogSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace ragdash::platform {
namespace {

std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Many runs' worth of lines: the log and its two old generations stay under the cap, hold the
// newest lines in order, and nothing older is kept.
TEST(RotatingFileLogSinkTest, TheLogStaysUnderItsCapWithTwoOldGenerations) {
  test::TempDirectory dir;
  const std::filesystem::path log = dir.Path() / "ragdash.log";
  constexpr std::uintmax_t kCap = 200;
  for (int run = 0; run < 10; ++run) {  // each run opens the file afresh
    RotatingFileLogSink sink(log.string(), kCap, 2);
    ASSERT_TRUE(sink.IsOpen());
    for (int i = 0; i < 10; ++i) sink.Write({LogLevel::Info, "line " + std::to_string(run * 10 + i)});
  }
  std::vector<std::string> kept;
  for (const char* name : {"ragdash.log.2", "ragdash.log.1", "ragdash.log"}) {
    const auto path = dir.Path() / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    EXPECT_LE(std::filesystem::file_size(path), kCap) << name;
    for (const auto& line : LinesOf(path)) kept.push_back(line);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ragdash.log.3"));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), "[info] line 99");
  const int first = std::stoi(kept.front().substr(std::string("[info] line ").size()));
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(kept[i], "[info] line " + std::to_string(first + static_cast<int>(i))) << "no line lost between generations";
}

// A log left over the cap (by an older build) is moved aside at the start.
TEST(RotatingFileLogSinkTest, ALogAlreadyOverTheCapIsMovedAsideAtTheStart) {
  test::TempDirectory dir;
  const std::filesystem::path log = dir.Path() / "ragdash.log";
  std::ofstream(log) << std::string(5000, 'x') << "\n";
  {
    RotatingFileLogSink sink(log.string(), 1000, 1);
    sink.Write({LogLevel::Error, "fresh"});
  }
  EXPECT_EQ(LinesOf(log), std::vector<std::string>{"[error] fresh"});
  EXPECT_EQ(std::filesystem::file_size(dir.Path() / "ragdash.log.1"), 5001u);
}

}  // namespace
}  // namespace ragdash::platform
