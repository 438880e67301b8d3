/*
 * Checks that a frame profile counts an engine's frames and physics steps only while attached, and
 * that its printed table does its sums right. One test attaches and detaches the profile between
 * steps of a real engine, with a behaviour keeping its own count of the steps; the other fills a
 * profile by hand with fixed times and searches the text it prints.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/FrameProfile.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {
namespace {

class StepCounter : public Behaviour {
 public:
  int physicsSteps = 0;

 protected:
  void OnPhysicsStep() override { ++physicsSteps; }
};

TEST(FrameProfileTest, CountsTheFramesAndPhysicsStepsOnlyWhileAttached) {
  Engine engine;
  StepCounter* counter = nullptr;
  engine.LoadSceneNow("Test", [&](Scene& scene) { counter = scene.CreateObject("Counter")->AddBehaviour<StepCounter>(); });
  FrameProfile profile;
  engine.Step(1.0 / 60);  // not attached yet
  engine.SetProfile(&profile);
  // Clock time left over carries into the next frame: 0.0667 s gives three steps, 0.0167 s none
  // and 0.0467 s two. The last frame adds no time and no step, yet still counts as a frame.
  for (double delta : {0.05, 0.01, 0.03, 0.0}) engine.Step(delta);
  const int stepsWhileAttached = counter->physicsSteps;
  engine.SetProfile(nullptr);
  engine.Step(0.1);

  EXPECT_EQ(profile.Frames(), 4);
  // 1/60 + 0.05 + 0.01 + 0.03 s of clock: five 0.02 s steps, all while attached (none in the first frame).
  EXPECT_EQ(profile.PhysicsSteps(), 5);
  EXPECT_EQ(stepsWhileAttached, 5);
  EXPECT_GT(counter->physicsSteps, stepsWhileAttached) << "the engine still steps once detached";
}

TEST(FrameProfileTest, TheTableGivesTheRatioToRealTimeAndEveryPhase) {
  FrameProfile profile;
  profile.CountFrame();
  profile.Add(FrameProfile::Phase::Visibility, std::chrono::milliseconds(3));
  profile.Add(FrameProfile::Phase::PhysicsSimulation, std::chrono::milliseconds(1));
  profile.AddBackendStep(std::chrono::microseconds(800));
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  profile.Print(file, 10.0, 0.5);
  std::rewind(file);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, file)) text += buffer;
  std::fclose(file);

  EXPECT_NE(text.find("20.0x (50.00 ms of wall time per game second)"), std::string::npos) << text;
  // The phases total 3 + 1 = 4 ms, so visibility takes 75%. The backend's 0.8 ms lies within that
  // total and does not add to it: 0.8 / 4 is 20%, and 4 / 0.8 is 5.00x.
  EXPECT_NE(text.find("visibility                        3.0     3000.0  75.0%"), std::string::npos) << text;
  EXPECT_NE(text.find("  of it, Bullet's own step        0.8      800.0  20.0% (the frames cost 5.00x it)"), std::string::npos) << text;
  for (std::size_t i = 0; i < FrameProfile::kPhaseCount; ++i)
    EXPECT_NE(text.find(FrameProfile::PhaseName(static_cast<FrameProfile::Phase>(i))), std::string::npos);
}

}  // namespace
}  // namespace ragdash::platform
