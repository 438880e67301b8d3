/*
 * Saves a race replay as a GIF through the windowed app code, then checks the file against the
 * replay itself. A race runs for a few seconds and is ended, the clip is written to a temporary
 * directory and decoded, and the replay is then held at chosen clip times and captured again for
 * comparison. The clip's frames and the replay's list of times share one index, which ties each
 * decoded picture to its moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/RunWindowed.h"
#include "data/DataManager.h"
#include "data/RaceInfo.h"
#include "platform/core/time/Engine.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/media/ClipFrame.h"
#include "platform/media/ClipSaver.h"
#include "platform/media/GifReader.h"
#include "platform/ui/PointerSystem.h"
#include "race/CrashReplay.h"
#include "race/RaceOverPanel.h"
#include "support/GameWorld.h"
#include "support/TempDirectory.h"
#include "support/WindowCapture.h"
#include "ui/UIManager.h"

namespace ragdash {
namespace {

// Averages the absolute difference of red, green and blue, leaving alpha out, on a scale from 0 to
// 255. Pictures of unequal size, or with no pixels, count as 255, the largest difference there can
// be, so they fail a closeness check instead of being read out of bounds.
double MeanDifference(const platform::ClipFrame& a, const platform::ClipFrame& b) {
  if (a.width != b.width || a.height != b.height) return 255;
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c, ++n) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  return n ? sum / n : 255;
}

// "Save clip" on the replay of a race: the GIF, decoded frame by frame, shows what the replay
// shows at each frame's time, 480 pixels wide, without the replay's controls over it.
TEST(CrashClipTest, TheSavedClipDecodedFrameByFrameIsTheReplayAtThoseTimes) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  test::GameWorld world;
  DataManager::Of(world.Engine()).SetGraphics(SelectedGraphics::Low);
  DataManager::Of(world.Engine()).SetInputTypeSelected(true);
  DataManager::Of(world.Engine()).SetSelectedInputType(InputType::Buttons);
  DataManager::Of(world.Engine()).SaveCurrentRaceInfo(
      RaceInfo("Harbour", 2, 5, "Race_Harbour", std::nullopt, RaceMode::Circuit, Reward(500, 0), false));
  world.Engine().SetScreenSize(960, 540);
  world.Load("Race_Harbour");
  world.harness.StepSeconds(9);
  world.Engine().FindBehaviours<RaceOverPanel>().front()->ShowPanel();
  world.harness.StepSeconds(2);

  test::TempDirectory dir;
  const std::filesystem::path file = dir.Path() / "crash.gif";
  // The saver has to be in place before the clip is saved, since it decides which file is written.
  world.Engine().SetService<platform::ClipSaver>(std::make_shared<platform::ClipSaver>(platform::ClipSaver::AsFile(file)));
  CrashReplay& replay = *world.Engine().FindBehaviours<CrashReplay>().front();
  platform::WindowOptions window;
  window.width = 960;
  window.height = 540;
  window.hidden = true;
  platform::InputState& input = platform::HeadlessInputDevice::Install(world.Engine());
  ASSERT_EQ(app::SaveReplayClip(world.Engine(), input, platform::PointerSystem::Of(world.Engine()), window, replay), 0)
      << replay.LastClipError();
  EXPECT_EQ(replay.LastClip(), file.string());
  EXPECT_TRUE(world.Shown("ReplayBanner")) << "the controls back after the clip";
  EXPECT_LT(std::filesystem::file_size(file), 8u << 20);

  std::string error;
  const platform::GifReader::Clip clip = platform::GifReader::Read(file, &error);
  const std::vector<float> times = replay.ClipTimes();
  // Equal counts are asserted, not just expected, because the loop below uses one index for both
  // lists.
  ASSERT_EQ(clip.frames.size(), times.size()) << error;
  ASSERT_GE(times.size(), 30u) << "a few seconds of clip";
  EXPECT_EQ(clip.frames.front().width, 480);
  EXPECT_EQ(clip.frames.front().height, 270);
  EXPECT_EQ(clip.delaysCentiseconds.front(), 100 / replay.clipFramesPerSecond);

  // The saved clip leaves the controls out, so the banner must go before the comparison shots are
  // taken.
  UIManager::instance->HideUiElement("ReplayBanner");
  const std::size_t last = times.size() - 1;
  for (std::size_t i : {std::size_t(0), last / 2, last}) {
    SCOPED_TRACE(i);
    replay.Hold(times[i]);
    world.harness.StepSeconds(0.7);  // the banner gone
    const auto shot = test::CaptureWindowed(world.Engine(), 1, window, &error);
    ASSERT_TRUE(shot) << error;
    // The 960 pixel shot is shrunk to the clip's 480, as MeanDifference needs equal sizes.
    const platform::ClipFrame seen = platform::ClipFrame::Scaled(shot->width, shot->height, shot->rgba.data(), 480);
    const double same = MeanDifference(clip.frames[i], seen);
    // Some difference is allowed for, as a GIF frame holds at most 256 colours.
    EXPECT_LT(same, 6.0);
    // And not any frame: the clip's frame of another time differs more.
    const std::size_t other = i == 0 ? last : 0;
    EXPECT_LT(same, MeanDifference(clip.frames[other], seen));
  }
  replay.StopPlayback();
}

}  // namespace
}  // namespace ragdash
