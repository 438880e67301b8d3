/*
 * Runs the engine in a window, has the run write its screenshot into a temporary directory, and
 * decodes that file back into pixels. A failed run or decode gives nullopt, with a text in `error`
 * if the caller passed one. The directory goes when the function returns, so decoding and the
 * optional copy happen before that.
 */
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/RunWindowed.h"
#include "platform/core/time/Engine.h"
#include "platform/input/HeadlessInputDevice.h"
#include "platform/media/PictureDecoder.h"
#include "platform/system/AssetDirectory.h"
#include "platform/ui/PointerSystem.h"
#include "support/TempDirectory.h"

namespace ragdash::test {

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as none.
  return display && *display;
}

std::optional<platform::Screenshot> CaptureWindowed(platform::Engine& engine, int frames,
                                                    platform::WindowOptions options, std::string* error) {
  TempDirectory directory;
  // `options` is a copy, so the caller's stays as it was; a screenshot path or frame count set in
  // it is replaced.
  options.screenshotPath = (directory.Path() / "frame.png").string();
  options.frames = frames;
  // An asset directory that is already installed is kept.
  if (!engine.Service<platform::AssetDirectory>()) platform::AssetDirectory::Install(engine, RAGDASH_SOURCE_DIR "/assets");
  // The game's setup has installed these; a bare test engine gets them here.
  platform::InputState& input = platform::HeadlessInputDevice::Install(engine);
  platform::PointerSystem& pointers = platform::PointerSystem::Of(engine);
  if (app::RunWindowed(engine, input, pointers, options) != 0) {
    if (error) *error = "the windowed run failed (see the log)";
    return std::nullopt;
  }
  // A file that cannot be opened yields no bytes here; the check of picture.ok comes after.
  std::ifstream in(options.screenshotPath, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The frame as it was shot: no limit below its size, no scaling down.
  platform::DecodedPicture picture = platform::PictureDecoder({8192, 8192, 8192, 8192}).Decode(bytes);
  if (!picture.ok) {
    if (error) *error = "the screenshot is no picture: " + picture.error;
    return std::nullopt;
  }
  // For looking at what a test saw: RAGDASH_SCREENSHOT_DIR keeps a copy named after the test.
  if (const char* keep = std::getenv("RAGDASH_SCREENSHOT_DIR"); keep && *keep) {
    // Counts across the whole process, so two captures in one test get different names, such as
    // Suite.Name-1.png and Suite.Name-2.png. A new process starts again at 1 and overwrites files
    // of the same name.
    static int serial = 0;
    // Null when no test is running, hence the name "capture".
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "capture";
    std::filesystem::create_directories(keep);
    std::filesystem::copy_file(options.screenshotPath,
                               std::filesystem::path(keep) / (name + "-" + std::to_string(++serial) + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  return platform::Screenshot{picture.width, picture.height, std::move(picture.rgba)};
}

}  // namespace ragdash::test
