#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/EngineSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Particles.h"
#include "platform/render/SkidMarks.h"
#include "platform/window/Screenshot.h"
#include "race/Globals.h"
#include "support/GameWorld.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using platform::Particles;
using platform::SkidMarks;
using platform::Vector3;

// Runs a callback at the start of every frame.
class FrameScript : public platform::EngineSystem {
 public:
  std::function<void(int frame)> onFrame;
  void OnFrameStart(platform::Engine&) override {
    if (onFrame) onFrame(++frame_);
  }

 private:
  int frame_ = 0;
};

// A real race scene in the window, the player's car driven by the test: thrown into a slide on
// the road it marks the road; run along the barrier, leaning on it, it throws sparks; and the
// run-off's grass smokes under it on the way. RAGDASH_EFFECTS_PICTURES=DIR keeps each last frame
// (marks.png, sparks.png), for the README.
TEST(EffectsWindowTest, ASlideMarksTheRoadAndARunAlongTheBarrierThrowsSparks) {
  if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  struct Case {
    const char* name;
    bool toTheBarrier;
    int frames;
  };
  const Case cases[] = {{"marks", false, 125}, {"sparks", true, 170}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::GameWorld world;
    world.store->SetInt("INPUT_TYPE_SELECTED", 1);
    world.store->SetInt("INPUT_TYPE", 0);
    world.store->SetInt("RACE_MODE", 1);
    world.store->SetInt("LAPS_KEY", 3);
    world.store->SetInt("OPPONENTS_COUNT", 3);
    world.store->SetInt("GRAPHICS_KEY", 3);  // High
    auto script = std::make_shared<FrameScript>();
    world.Engine().AddSystem(script);
    int dustSeen = 0, sparksSeen = 0;
    script->onFrame = [&](int frame) {
      if (frame < 20 || !Globals::instance || !Globals::instance->playerTransform) return;
      platform::SceneObject& car = *Globals::instance->playerTransform;
      auto* body = car.GetBehaviour<platform::RigidBody>();
      auto* physics = platform::PhysicsWorld::Of(world.Engine());
      if (!body || !physics) return;
      const Vector3 forward = car.GetTransform().Forward(), right = car.GetTransform().Right();
      if (c.toTheBarrier && frame == 20) {
        // Beside the barrier on the right.
        for (float height : {0.0f}) {
          const Vector3 from = car.GetTransform().Position() + Vector3{0, height, 0};
          if (auto hit = physics->Raycast(from, right, 30, 1u, body)) car.GetTransform().SetPosition(from + right * (hit->distance - 1.25f));
        }
      }
      // Up to speed gently: a jolt would throw the driver out.
      const float ahead = std::min(12.0f, 0.25f * static_cast<float>(frame - 20));
      float aside = 0;
      if (c.toTheBarrier) {
        aside = 0.6f;  // leaning on it
      } else if (frame >= 60 && frame < 110) {
        aside = std::min(6.0f, 0.4f * static_cast<float>(frame - 60));  // a slide across the road
      }
      body->SetVelocity(forward * ahead + right * aside);
      body->SetAngularVelocity({0, 0, 0});
      if (Particles* particles = Particles::Find(world.Engine())) {
        const auto& live = particles->Live();
        const auto count = [&](Particles::Kind kind) {
          return static_cast<int>(std::count_if(live.begin(), live.end(), [&](const auto& p) { return p.kind == kind; }));
        };
        dustSeen = std::max(dustSeen, count(Particles::Kind::Dust));
        sparksSeen = std::max(sparksSeen, count(Particles::Kind::Spark));
      }
    };
    platform::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.startScene = "Race_Harbour";
    std::string error;
    auto shot = test::CaptureWindowed(world.Engine(), c.frames, options, &error);
    ASSERT_TRUE(shot) << error;
    if (const char* keep = std::getenv("RAGDASH_EFFECTS_PICTURES"); keep && *keep)
      shot->SavePng(std::string(keep) + "/" + c.name + ".png");

    SkidMarks* marks = SkidMarks::Find(world.Engine());
    ASSERT_NE(marks, nullptr) << "the race scene has its effects";
    if (c.toTheBarrier) {
      EXPECT_GT(sparksSeen, 5) << "the barrier threw sparks";
    } else {
      EXPECT_GT(marks->Count(), 20) << "the slide marked the road";
      EXPECT_EQ(sparksSeen, 0);
    }
  }
}

}  // namespace
}  // namespace ragdash
