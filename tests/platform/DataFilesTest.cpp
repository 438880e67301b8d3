#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/DataFiles.h"
#include "support/TempDirectory.h"

namespace ragdash {
namespace {

using platform::DataFiles;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A write makes its folders and replaces the whole file, leaving no temporary beside it; a
// missing file reads as none without a problem.
TEST(DataFilesTest, AWriteReplacesTheWholeFileAndAMissingOneReadsAsNone) {
  test::TempDirectory dir;
  DataFiles files(dir.Path());
  std::string problem;
  EXPECT_FALSE(files.Read("ghosts/a.ghost", problem));
  EXPECT_EQ(problem, "");
  ASSERT_TRUE(files.Write("ghosts/a.ghost", std::string("first, and longer\n\0x", 20), problem)) << problem;
  ASSERT_TRUE(files.Write("ghosts/a.ghost", "second\n", problem)) << problem;
  EXPECT_EQ(files.Read("ghosts/a.ghost", problem).value_or(""), "second\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "ghosts"), {}), 1);
}

// What is not one of the game's files is refused with a reason and left where it is; a file moved
// aside keeps its bytes under a name of its own, a second one beside the first.
TEST(DataFilesTest, WhatCannotBeReadIsNamedAndWhatIsMovedAsideIsKept) {
  test::TempDirectory dir;
  DataFiles files(dir.Path());
  std::filesystem::create_directories(dir.Path() / "ghosts" / "folder.ghost");
  ASSERT_EQ(mkfifo((dir.Path() / "ghosts" / "pipe.ghost").c_str(), 0600), 0);
  std::filesystem::resize_file((std::ofstream(dir.Path() / "ghosts" / "big.ghost"), dir.Path() / "ghosts" / "big.ghost"),
                               DataFiles::kLargestFile + 1);
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"ghosts/folder.ghost", "a directory"}, Case{"ghosts/pipe.ghost", "FIFO"},
                        Case{"ghosts/big.ghost", "more than the game ever writes"}}) {
    SCOPED_TRACE(c.file);
    std::string problem;
    EXPECT_FALSE(files.Read(c.file, problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(files.PathOf(c.file))));
  }

  std::string problem;
  std::filesystem::path aside[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(files.Write("ghosts/t.ghost", "broken " + std::to_string(i), problem));
    aside[i] = files.MoveAside("ghosts/t.ghost", problem);
    ASSERT_FALSE(aside[i].empty()) << problem;
    EXPECT_EQ(Slurp(aside[i]), "broken " + std::to_string(i));
    EXPECT_EQ(aside[i].filename().string().rfind("t.ghost.broken-", 0), 0u) << aside[i];
  }
  EXPECT_NE(aside[0], aside[1]);
  EXPECT_FALSE(std::filesystem::exists(files.PathOf("ghosts/t.ghost")));
  EXPECT_TRUE(files.MoveAside("ghosts/none.ghost", problem).empty());
  EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace ragdash
