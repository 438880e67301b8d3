/*
 * Checks how the directory for saved data is picked and created. Choose ranks an explicit path
 * first, then the XDG data directory, then the home directory, and Prepare also makes sure the
 * directory exists on disk. The environment is passed in as a value, so the tests do not depend on
 * the real variables. Failure is reported through IsValid and Error rather than by an exception.
 */
#include "platform/system/DataDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TempDirectory.h"

namespace ragdash::platform {
namespace {

TEST(DataDirectory, ChoosesExplicitThenXdgThenHome) {
  struct Case {
    const char* name;
    std::string explicitPath;
    DataDirectory::Environment environment;
    std::string expected;  // empty: no directory can be named
  };
  // A relative path is kept only when given explicitly. From the environment it is skipped: XDG
  // "data" falls through to home, and home "ann" leaves nothing to use.
  const Case cases[] = {
      {"explicit wins", "/srv/saves", {"/xdg", "/home/ann"}, "/srv/saves"},
      {"explicit relative kept as given", "saves", {"/xdg", "/home/ann"}, "saves"},
      {"xdg when no explicit path", "", {"/xdg", "/home/ann"}, "/xdg/ragdash"},
      {"home when xdg unset", "", {"", "/home/ann"}, "/home/ann/.local/share/ragdash"},
      {"relative xdg is ignored", "", {"data", "/home/ann"}, "/home/ann/.local/share/ragdash"},
      {"nothing usable", "", {"", ""}, ""},
      {"relative home is not usable", "", {"", "ann"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDirectory chosen = DataDirectory::Choose(c.explicitPath, c.environment);
    EXPECT_EQ(chosen.Path().string(), c.expected);
    EXPECT_EQ(chosen.IsValid(), !c.expected.empty());
    if (c.expected.empty()) {
      // With nothing to choose from, the message has to name the option that lets the user settle
      // it.
      EXPECT_NE(chosen.Error().find("--data-dir"), std::string::npos) << chosen.Error();
    }
  }
}

TEST(DataDirectory, PrepareCreatesMissingDirectories) {
  test::TempDirectory temp;
  const DataDirectory::Environment environment{(temp.Path() / "xdg").string(), (temp.Path() / "home").string()};
  struct Case {
    const char* name;
    std::string explicitPath;
    std::filesystem::path expected;
  };
  // The order matters: the third case finds "a" already there because the first created it as the
  // parent of "b".
  const Case cases[] = {
      {"explicit, nested", (temp.Path() / "a" / "b").string(), temp.Path() / "a" / "b"},
      {"xdg", "", temp.Path() / "xdg" / "ragdash"},
      {"already there", (temp.Path() / "a").string(), temp.Path() / "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDirectory prepared = DataDirectory::Prepare(c.explicitPath, environment);
    EXPECT_TRUE(prepared.IsValid()) << prepared.Error();
    EXPECT_EQ(prepared.Path(), c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
  }
}

TEST(DataDirectory, PrepareReportsADirectoryThatCannotBeCreated) {
  test::TempDirectory temp;
  std::filesystem::path file = temp.Path() / "file";
  // The temporary stream closes at the end of this statement, so the file is on disk before
  // Prepare meets it.
  std::ofstream(file) << "x";
  const DataDirectory::Environment environment{"", ""};
  // Two ways to fail: the path itself is a regular file, or a regular file stands where a parent
  // directory is needed.
  for (const std::filesystem::path& path : {file, file / "below"}) {
    SCOPED_TRACE(path.string());
    DataDirectory prepared = DataDirectory::Prepare(path.string(), environment);
    EXPECT_FALSE(prepared.IsValid());
    EXPECT_NE(prepared.Error().find(path.string()), std::string::npos) << prepared.Error();
  }
  // No explicit path and an empty environment: Prepare reports an invalid result here too, instead
  // of falling back to some default place.
  DataDirectory unnamed = DataDirectory::Prepare("", environment);
  EXPECT_FALSE(unnamed.IsValid());
}

}  // namespace
}  // namespace ragdash::platform
