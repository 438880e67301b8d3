/*
 * Tests that a renderer's bounds are judged visible or not from the cameras in the scene, that
 * changes reach the behaviours on its object, and that a following camera settles where it should.
 * Each test arranges objects through the fixture's harness, advances it by frames or seconds, then
 * reads transforms or the recorded callbacks. The fixture installs the visibility system for every
 * test, while the two tests that move rigid bodies install the physics world themselves before
 * creating any body. Changes made to a transform or camera are checked after a step, since the
 * outcome is worked out as frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/RendererBounds.h"
#include "platform/render/VisibilitySystem.h"
#include "support/ContactInjection.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// Logs the callbacks its object receives, in order, so that a test can compare a whole sequence
// and catch repeats as well as omissions. Visibility and triggers go to separate lists, so their
// order relative to each other is not kept.
struct SightRecorder : Behaviour {
  std::vector<std::string> events;
  std::vector<std::string> triggers;
  void OnVisible() override { events.push_back("visible"); }
  void OnInvisible() override { events.push_back("invisible"); }
  void OnTriggerBegin(Collider& other) override { triggers.push_back(other.Object().Tag()); }
};

// Gives each test a fresh scene with a camera at its starting pose and a separate object carrying
// bounds and a recorder. The raw pointers are borrowed from the harness's scene: the fixture never
// deletes them.
class PhysicsCameraTest : public ::testing::Test {
 protected:
  PhysicsCameraTest() {
    VisibilitySystem::Install(harness.Engine());
    eye = harness.CreateObject("Eye");
    camera = eye->AddBehaviour<Camera>();
    thing = harness.CreateObject("Thing");
    thing->AddBehaviour<RendererBounds>()->SetBox({}, {2, 2, 2});
    recorder = thing->AddBehaviour<SightRecorder>();
  }
  test::EngineHarness harness;
  SceneObject* eye = nullptr;
  Camera* camera = nullptr;
  SceneObject* thing = nullptr;
  SightRecorder* recorder = nullptr;
};

TEST_F(PhysicsCameraTest, BoundsAgainstTheViewDecideVisibility) {
  struct Case {
    const char* where;
    Vector3 position;
    bool visible;
  } cases[] = {
      {"ahead", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"beyond the far plane", {0, 0, 1010}, false},
      {"off to the side", {40, 0, 10}, false},
      {"straddling the edge", {11.5f, 0, 10}, true},  // the 16:9 view is 10.3 wide each side at 10 m
      {"inside the near plane", {0, 0, 0.2f}, true},
  };
  // The same object is moved from case to case, so each needs its own step before the result is
  // read. In the straddling case the centre is outside the view (11.5 against 10.3), so the answer
  // must come from the box's extent and not its position.
  for (const auto& c : cases) {
    thing->GetTransform().SetPosition(c.position);
    harness.Step();
    EXPECT_EQ(thing->GetBehaviour<RendererBounds>()->IsVisible(), c.visible) << c.where;
  }
}

TEST_F(PhysicsCameraTest, VisibilityIsToldOnChangeOnly) {
  thing->GetTransform().SetPosition({0, 0, 10});
  harness.Step(3);
  thing->GetTransform().SetPosition({0, 0, -10});
  harness.Step(3);
  camera->Object().GetTransform().SetEulerAngles({0, 180, 0});  // turn round to face it
  harness.Step(2);
  camera->SetEnabled(false);
  harness.Step();
  // Nine frames give four events, one for each change: seen ahead, lost behind, seen after the
  // camera turns, lost once the camera is disabled.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));
}

TEST_F(PhysicsCameraTest, AnyCameraMakesItVisible) {
  thing->GetTransform().SetPosition({0, 0, -10});
  harness.Step();
  SceneObject* second = harness.CreateObject("Second");
  // Ten metres behind the object and facing +z as the first camera does, so this one has it in
  // view while the first still has it at its back.
  second->GetTransform().SetPosition({0, 0, -20});
  second->AddBehaviour<Camera>();
  harness.Step();
  // The leading "invisible" shows that the first verdict is told too, even for an object that has
  // never been seen.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"invisible", "visible"}));
}

TEST_F(PhysicsCameraTest, TheHarnessInjectsContactsAndVisibility) {
  SceneObject* plain = harness.CreateObject("Plain");
  auto* heard = plain->AddBehaviour<SightRecorder>();
  SceneObject* other = harness.CreateObject("Other");
  other->SetTag("Vehicle");
  auto* box = other->AddBehaviour<BoxCollider>();
  // No physics world is installed here, so the trigger can come from this injection alone.
  test::InjectTriggerContact(*plain, *box);
  test::InjectVisibility(*plain, false);
  test::InjectVisibility(*plain, true);
  harness.Step(2);  // no bounds on it: nothing else tells it
  EXPECT_EQ(heard->triggers, (std::vector<std::string>{"Vehicle"}));
  EXPECT_EQ(heard->events, (std::vector<std::string>{"invisible", "visible"}));
}

// Placed at once on its first frame with a target (wherever the scene put it), smoothed after.
TEST_F(PhysicsCameraTest, TheFollowCameraSettlesBehindAndAboveItsTargetLookingAtIt) {
  SceneObject* target = harness.CreateObject("Target");
  target->GetTransform().SetPosition({5, 0, 20});
  eye->GetTransform().SetPosition({5, 10, -30});
  auto* follow = eye->AddBehaviour<FollowCamera>();
  follow->SetFollowTarget(target);
  follow->SetLookAtTarget(target);
  follow->SetOffset(6, 2.5f);
  // Checks height, horizontal distance, side and aim separately. For a target at (5, 0, 20) the
  // camera belongs at (5, 2.5, 14); a dot product above 0.999 allows about 2.6 degrees of aiming
  // error.
  auto settled = [&](Vector3 at) {
    Vector3 p = eye->GetTransform().Position();
    EXPECT_NEAR(p.y, at.y + 2.5f, 0.05f);
    EXPECT_NEAR(Vector3::Distance({p.x, 0, p.z}, {at.x, 0, at.z}), 6.0f, 0.05f);
    EXPECT_LT(p.z, at.z);  // on the side it came from
    Vector3 towards = (at - p).Normalized();
    EXPECT_GT(Vector3::Dot(eye->GetTransform().Forward(), towards), 0.999f);
  };
  harness.Step();
  settled({5, 0, 20});
  target->GetTransform().SetPosition({5, 0, 60});
  harness.StepSeconds(0.2);
  // Settled, the camera is about 6.5 m away (6 back and 2.5 up), so more than 8 m shows it is
  // still catching up with the 40 m jump.
  EXPECT_GT(Vector3::Distance(eye->GetTransform().Position(), target->GetTransform().Position()), 8.0f)
      << "smoothed, not snapped";
  harness.StepSeconds(4);
  settled({5, 0, 60});
}

// Riding in a car that backs up, the camera stays behind the car's nose, not behind its motion;
// a target that has left the car (a driver thrown out) is trailed by its motion again.
TEST_F(PhysicsCameraTest, TheFollowCameraStaysBehindTheCarsNoseWhileItReverses) {
  PhysicsWorld::Install(harness.Engine());
  SceneObject* car = harness.CreateObject("Car");
  car->GetTransform().SetPosition({0, 1, 0});  // facing +z
  auto* body = car->AddBehaviour<RigidBody>();
  body->SetUseGravity(false);
  car->AddBehaviour<BoxCollider>();
  SceneObject* seat = harness.CreateObject("Seat", car);
  seat->GetTransform().SetLocalPosition({0, 0.5f, 0});
  eye->GetTransform().SetPosition({0, 3, 30});  // authored in front of the car
  auto* follow = eye->AddBehaviour<FollowCamera>();
  // The seat is what gets followed and looked at, while the car supplies the heading. The seat is
  // the car's child, and that link is what the later part of the test cuts.
  follow->SetFollowTarget(seat);
  follow->SetLookAtTarget(seat);
  follow->SetHeadingTarget(car);
  harness.Step();
  EXPECT_LT(eye->GetTransform().Position().z, car->GetTransform().Position().z - 5) << "behind from the first frame";
  body->SetVelocity({0, 0, -4});  // reversing
  harness.StepSeconds(3);
  // The car has backed up about 12 m by now. A camera trailing the motion would have swung round
  // to the +z side and failed this.
  EXPECT_LT(eye->GetTransform().Position().z, car->GetTransform().Position().z - 3) << "still behind the nose";
  seat->SetParent(nullptr, true);  // thrown out, flying on
  auto* thrown = seat->AddBehaviour<RigidBody>();
  thrown->SetUseGravity(false);
  seat->AddBehaviour<BoxCollider>();
  seat->GetTransform().SetPosition({20, 1, 0});
  thrown->SetVelocity({10, 0, 0});
  harness.StepSeconds(3);
  // The heading target is still set to the car, which faces along z, so a camera still using it
  // would show little gap in x. Trailing the flight along +x puts it well behind in x.
  EXPECT_LT(eye->GetTransform().Position().x, seat->GetTransform().Position().x - 4) << "behind the driver's flight";
}

TEST_F(PhysicsCameraTest, TheFollowCameraTrailsAMovingBody) {
  PhysicsWorld::Install(harness.Engine());
  SceneObject* target = harness.CreateObject("Target");
  target->GetTransform().SetPosition({0, 1, 0});
  auto* body = target->AddBehaviour<RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({10, 0, 0});
  target->AddBehaviour<BoxCollider>();
  eye->GetTransform().SetPosition({0, 3, 8});  // starts off to one side
  auto* follow = eye->AddBehaviour<FollowCamera>();
  follow->SetFollowTarget(target);
  follow->SetLookAtTarget(target);
  // Long enough for the body to cover about 30 m and for the camera to swing from its sideways
  // start at z = 8 into line behind it, with no heading target to guide it.
  harness.StepSeconds(3);
  Vector3 gap = eye->GetTransform().Position() - target->GetTransform().Position();
  EXPECT_LT(gap.x, -5.0f);  // behind it
  EXPECT_NEAR(gap.z, 0.0f, 0.5f);
}

}  // namespace
}  // namespace ragdash::platform
