/*
 * Tests clips from raw pictures to GIF files: scaling frames down, writing them, reading them back
 * and choosing file names. Generated RGBA pictures go through the writer and the reader, and the
 * result is compared by mean colour difference, since 256 colours a frame cannot hold them
 * exactly. The last test saves through the clip saver and then provokes failures, each of which
 * must give an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/ClipFrame.h"
#include "platform/media/ClipSaver.h"
#include "platform/media/GifReader.h"
#include "platform/media/GifWriter.h"
#include "support/ReadOnlyPath.h"
#include "support/TempDirectory.h"

namespace ragdash {
namespace {

using platform::ClipFrame;

// A frame with a gradient, a moving square and a band of every grey: more than 256 colours.
ClipFrame Picture(int width, int height, int shift) {
  ClipFrame f{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      const bool square = x >= shift && x < shift + 20 && y >= 10 && y < 30;
      p[0] = square ? 250 : static_cast<std::uint8_t>(x * 255 / width);
      p[1] = square ? 30 : static_cast<std::uint8_t>(y * 255 / height);
      // Blue follows the column in the bottom seven rows and is a flat 128 elsewhere.
      p[2] = static_cast<std::uint8_t>(y > height - 8 ? x % 256 : 128);
      p[3] = 255;
    }
  return f;
}

// Mean difference per colour channel, 0..255.
double MeanDifference(const ClipFrame& a, const ClipFrame& b) {
  // Pictures that cannot be compared score the worst value, so a check for a small difference
  // fails on them; an empty picture does the same below. Alpha is left out of the mean.
  if (a.width != b.width || a.height != b.height) return 255;
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c, ++n) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  return n ? sum / n : 255;
}

TEST(GifClipTest, AClipReadBackIsItsFramesInOrderWithTheirDelay) {
  test::TempDirectory dir;
  std::vector<ClipFrame> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(Picture(160, 90, 10 + i * 15));
  const std::filesystem::path path = dir.Path() / "clip.gif";
  std::string error;
  ASSERT_TRUE(platform::GifWriter::Write(path, frames, 10, &error)) << error;
  const platform::GifReader::Clip clip = platform::GifReader::Read(path, &error);
  // Must stop the test on a mismatch, as the loop indexes the clip by the position of the frames
  // written.
  ASSERT_EQ(clip.frames.size(), frames.size()) << error;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(MeanDifference(clip.frames[i], frames[i]), 8.0) << "each frame, its own 256 colours";
    // The moving square is where it was in that frame, not in another.
    for (std::size_t j = 0; j < frames.size(); ++j) {
      // The limit of 8 cannot tell neighbours apart: a shift of 15 columns changes only 600 of
      // 14400 pixels, a mean of about 3. A swapped frame would pass it, so each frame must also be
      // nearer to its own source than to any other.
      if (j != i) {
        EXPECT_LT(MeanDifference(clip.frames[i], frames[i]), MeanDifference(clip.frames[i], frames[j]));
      }
    }
    EXPECT_EQ(clip.delaysCentiseconds[i], 10);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "clip.gif.partial"));
}

TEST(GifClipTest, ScalingKeepsTheShapeAndAveragesThePixelsCovered) {
  struct Case {
    // The target is a greatest width: 390 is already below 480 and stays as it is, never enlarged.
    // Heights round down, as 390 * 480 / 844 = 221.8 gives 221.
    int width, height, target, wantWidth, wantHeight;
  } cases[] = {{1280, 720, 480, 480, 270}, {1920, 1080, 480, 480, 270}, {390, 844, 480, 390, 844}, {844, 390, 480, 480, 221}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
    // Columns alternately black and white: grey once halved.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      const int x = static_cast<int>((i / 4) % c.width);
      rgba[i] = rgba[i + 1] = rgba[i + 2] = (x % 2) ? 255 : 0;
      rgba[i + 3] = 255;
    }
    const ClipFrame f = ClipFrame::Scaled(c.width, c.height, rgba.data(), c.target);
    EXPECT_EQ(f.width, c.wantWidth);
    EXPECT_EQ(f.height, c.wantHeight);
    // Only the two widest cases shrink enough to blend the stripes. From 1920, output column 240
    // covers source columns 960 to 963, two black and two white, which average 127.5; the
    // tolerance takes either rounding.
    if (c.width >= 2 * c.target) {
      EXPECT_NEAR(f.rgba[4 * (f.width / 2)], 128, 2);
    }
  }
}

TEST(GifClipTest, TheSaverNamesClipsInItsFolderAndAFailedWriteLeavesNothing) {
  test::TempDirectory dir;
  const std::vector<ClipFrame> frames = {Picture(64, 36, 0), Picture(64, 36, 20)};
  const auto saver = platform::ClipSaver::IntoFolder(dir.Path() / "clips");
  std::string error;
  // The folder has not been created here, so the saver has to make it.
  const auto first = saver.Save(frames, 10, &error);
  const auto second = saver.Save(frames, 10, &error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_EQ(first->parent_path(), dir.Path() / "clips");
  EXPECT_EQ(first->extension(), ".gif");
  EXPECT_NE(*first, *second) << "a second clip keeps the first";

  // Frames of two sizes, or none, or a folder that refuses: an error, no file.
  struct Case {
    const char* what;
    std::vector<ClipFrame> frames;
  } bad[] = {{"none", {}}, {"two sizes", {Picture(64, 36, 0), Picture(32, 18, 0)}}};
  for (const Case& c : bad) {
    // Emptied for each case, or the message of the one before would satisfy the check that an
    // error was given.
    error.clear();
    EXPECT_FALSE(platform::GifWriter::Write(dir.Path() / "bad.gif", c.frames, 10, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.gif")) << c.what;
  }
  std::filesystem::create_directories(dir.Path() / "locked");
  test::ReadOnlyPath locked(dir.Path() / "locked");
  // Where the folder cannot be made to refuse writes, the save below would succeed, so the rest is
  // skipped; the checks above have already run.
  if (!locked.Holds()) GTEST_SKIP() << locked.Reason();
  error.clear();
  EXPECT_FALSE(platform::ClipSaver::AsFile(dir.Path() / "locked" / "clip.gif").Save(frames, 10, &error));
  EXPECT_NE(error.find("clip.gif"), std::string::npos) << error;
}

}  // namespace
}  // namespace ragdash
