#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/FrameTime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

constexpr float kToDegrees = 57.2957795f;

// Real Bullet, one physics step a frame: joints' limits, swept bodies and surfaces.
class PhysicsJointTest : public ::testing::Test {
 protected:
  PhysicsJointTest() { PhysicsWorld::Install(harness.Engine()); }

  SceneObject* Box(const std::string& name, Vector3 at, Vector3 size, float mass) {
    SceneObject* o = harness.CreateObject(name);
    o->GetTransform().SetPosition(at);
    if (mass > 0) o->AddBehaviour<RigidBody>()->SetMass(mass);
    o->AddBehaviour<BoxCollider>()->SetSize(size);
    return o;
  }
  // A bar hanging from a fixed post by a joint at its top, swinging in the y-z plane.
  RigidBody* Post() {
    SceneObject* post = Box("Post", {0, 3, 0}, {0.2f, 0.2f, 0.2f}, 1);
    post->GetBehaviour<RigidBody>()->SetKinematic(true);
    return post->GetBehaviour<RigidBody>();
  }
  Joint* Hang(SceneObject* bar, RigidBody* post, JointKind kind) {
    auto* joint = bar->AddBehaviour<Joint>();
    joint->SetKind(kind);
    joint->SetConnectedBody(post);
    joint->SetAnchor({0, 0.5f, 0});
    joint->SetAxis(kind == JointKind::Hinge ? Vector3{1, 0, 0} : Vector3{0, -1, 0});
    return joint;
  }
  // The bar's turn against the post: its swing off the joint's axis and its twist (a hinge's
  // angle) about it, in degrees.
  static void Angles(const Joint& j, float& swing, float& twist) {
    const Quaternion turn = j.ConnectedBody()->GetTransform().Rotation().Inverse() * j.GetTransform().Rotation();
    const Vector3 axis = j.Axis().Normalized();
    twist = 2 * std::atan2(Vector3::Dot({turn.x, turn.y, turn.z}, axis), turn.w) * kToDegrees;
    if (twist > 180) twist -= 360;
    if (twist < -180) twist += 360;
    swing = std::acos(std::clamp(Vector3::Dot(axis, turn * axis), -1.0f, 1.0f)) * kToDegrees;
  }

  test::EngineHarness harness{FrameTime::kFixedDeltaTime};
};

// Struck hard, a bar goes past its joint's limit within one step; after the step it is back at
// the limit, and it stays within it while it swings on.
TEST_F(PhysicsJointTest, AJointStruckPastItsLimitIsHeldAtIt) {
  struct Case {
    const char* what;
    JointKind kind;
    Vector3 spin;  // radians per second, given to the bar
  } cases[] = {{"hinge bent forward", JointKind::Hinge, {60, 0, 0}},
               {"hinge bent backward", JointKind::Hinge, {-60, 0, 0}},
               {"ball swung", JointKind::Ball, {0, 0, 60}},
               {"ball twisted", JointKind::Ball, {0, 60, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness.LoadScene([](Scene&) {});
    RigidBody* post = Post();
    SceneObject* bar = Box("Bar", {0, 2.5f, 0}, {0.1f, 1, 0.1f}, 2);
    Joint* joint = Hang(bar, post, c.kind);
    joint->SetHingeLimits(-10, 70);
    joint->SetBallLimits(40, 25);
    harness.Step();
    bar->GetBehaviour<RigidBody>()->SetAngularVelocity(c.spin);
    float widestSwing = 0, lowest = 0, highest = 0;
    for (int step = 0; step < 100; ++step) {
      harness.Step();
      float swing = 0, twist = 0;
      Angles(*joint, swing, twist);
      widestSwing = std::max(widestSwing, swing);
      lowest = std::min(lowest, twist);
      highest = std::max(highest, twist);
    }
    if (c.kind == JointKind::Hinge) {
      EXPECT_LT(widestSwing, 1.0f) << "off its axis";
      EXPECT_GE(lowest, -10 - 1.0f);
      EXPECT_LE(highest, 70 + 1.0f);
      EXPECT_GT(std::max(-lowest, highest), 9.0f) << "never reached a limit";
    } else {
      EXPECT_LE(widestSwing, 40 + 1.0f);
      EXPECT_GE(lowest, -25 - 1.0f);
      EXPECT_LE(highest, 25 + 1.0f);
      EXPECT_GT(std::max({widestSwing, -lowest, highest}), 24.0f) << "never reached a limit";
    }
  }
}

// A ball's cone centred away from its first placement (turned 30 degrees about x, 40 either way):
// the bar swung forward reaches 70 degrees, past where a cone centred on the first placement would
// stop it, and swung back it stops at -10; it never leaves the cone about its middle.
TEST_F(PhysicsJointTest, ABallsConeCentredAwayFromItsFirstPlacementHoldsThere) {
  struct Case {
    const char* what;
    float spin;  // radians per second about x, given to the bar
    float reaches;  // the swing about x from the first placement it gets to, at least
  } cases[] = {{"swung forward", 60, 69}, {"swung back", -60, -9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness.LoadScene([](Scene&) {});
    RigidBody* post = Post();
    SceneObject* bar = Box("Bar", {0, 2.5f, 0}, {0.1f, 1, 0.1f}, 2);
    Joint* joint = Hang(bar, post, JointKind::Ball);
    joint->SetBallLimits(40, 25);
    joint->SetConeCentre(Quaternion::AngleAxis(30, {1, 0, 0}));
    harness.Step();
    bar->GetBehaviour<RigidBody>()->SetAngularVelocity({c.spin, 0, 0});
    const Vector3 middle = joint->ConeCentre() * Vector3{0, -1, 0};
    float lowest = 0, highest = 0, widest = 0;
    for (int step = 0; step < 100; ++step) {
      harness.Step();
      const Vector3 down = post->GetTransform().Rotation().Inverse() * (bar->GetTransform().Rotation() * Vector3{0, -1, 0});
      const float about = std::atan2(-down.z, -down.y) * kToDegrees;
      lowest = std::min(lowest, about);
      highest = std::max(highest, about);
      widest = std::max(widest, std::acos(std::clamp(Vector3::Dot(down, middle), -1.0f, 1.0f)) * kToDegrees);
    }
    EXPECT_LE(widest, 40 + 1.0f) << "out of the cone";
    EXPECT_GE(lowest, -10 - 1.0f);
    EXPECT_LE(highest, 70 + 1.0f);
    if (c.reaches > 0) EXPECT_GE(highest, c.reaches);
    else EXPECT_LE(lowest, c.reaches);
  }
}

// A soft limit starts pushing back before the limit: a bar lying against it under its own
// weight rests short of it, the softer the shorter.
TEST_F(PhysicsJointTest, ASofterLimitHoldsABarShortOfIt) {
  float previous = 1000;
  for (float softness : {0.0f, 0.3f, 0.6f}) {
    SCOPED_TRACE(softness);
    harness.LoadScene([](Scene&) {});
    RigidBody* post = Post();
    // Lying out level along +z from the post: its weight bends the hinge down past 60 degrees.
    SceneObject* bar = Box("Bar", {0, 3, 0.5f}, {0.1f, 0.1f, 1}, 2);
    auto* joint = bar->AddBehaviour<Joint>();
    joint->SetKind(JointKind::Hinge);
    joint->SetConnectedBody(post);
    joint->SetAnchor({0, 0, -0.5f});
    joint->SetAxis({1, 0, 0});
    joint->SetHingeLimits(-60, 60);
    joint->SetSoftness(softness);
    harness.StepSeconds(4);
    float swing = 0, bend = 0;
    Angles(*joint, swing, bend);
    EXPECT_NEAR(bend, 60 * (1 - softness), 3.0f);
    EXPECT_LT(bend, previous);
    previous = bend;
  }
}

// A joint keeps its two bodies from colliding with each other; once it breaks they collide
// like any two bodies.
TEST_F(PhysicsJointTest, TheBodiesOfABrokenJointCollideAgain) {
  SceneObject* wall = Box("Wall", {0, 3, 0}, {2, 2, 0.4f}, 10);
  wall->GetBehaviour<RigidBody>()->SetKinematic(true);
  SceneObject* ball = Box("Ball", {0, 3, -3}, {0.3f, 0.3f, 0.3f}, 1);
  ball->GetBehaviour<RigidBody>()->SetUseGravity(false);
  auto* joint = ball->AddBehaviour<Joint>();
  joint->SetKind(JointKind::Fixed);
  joint->SetConnectedBody(wall->GetBehaviour<RigidBody>());
  joint->SetBreakForce(10);
  harness.Step();
  ASSERT_FALSE(joint->IsBroken());
  ball->GetBehaviour<RigidBody>()->AddImpulse({0, 0, -50});  // torn away from the wall
  harness.Step(2);
  ASSERT_TRUE(joint->IsBroken());
  ball->GetBehaviour<RigidBody>()->SetVelocity({0, 0, 6});  // and thrown back at it
  harness.StepSeconds(2);
  EXPECT_LT(ball->GetTransform().Position().z, -0.3f) << "it went into the wall it was joined to";
}

// A small body moving fast goes further in one step than it is thick; swept, it meets a thin
// wall in its way instead of passing through between two steps, whether it is one collider or
// several.
TEST_F(PhysicsJointTest, ASweptFastBodyMeetsAThinWallItWouldOtherwisePass) {
  struct Case {
    const char* what;
    bool swept;
    bool twoColliders;
  } cases[] = {{"unswept", false, false}, {"swept", true, false}, {"swept, of two colliders", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness.LoadScene([](Scene&) {});
    Box("Wall", {0, 0, 5}, {4, 4, 0.1f}, 0);
    SceneObject* shot = Box("Shot", {0, 0, 0}, {0.08f, 0.08f, 0.08f}, 0.5f);
    if (c.twoColliders) {
      SceneObject* tail = harness.CreateObject("Tail", shot);
      tail->GetTransform().SetLocalPosition({0, 0, -0.1f});
      tail->AddBehaviour<SphereCollider>()->SetRadius(0.04f);
    }
    auto* body = shot->GetBehaviour<RigidBody>();
    body->SetUseGravity(false);
    body->SetContinuousCollision(c.swept);
    body->SetVelocity({0, 0, 70});  // 1.4 m a step
    harness.StepSeconds(0.5);
    const bool stopped = shot->GetTransform().Position().z < 5;
    EXPECT_EQ(stopped, c.swept) << "at z = " << shot->GetTransform().Position().z;
  }
}

// A rougher surface holds what slides or rolls over it harder: the same box slid, and the same
// ball rolled, over three surfaces, each stops sooner than on the smoother one before.
TEST_F(PhysicsJointTest, ARougherSurfaceStopsWhatSlidesOrRollsOverItSooner) {
  struct Surface {
    float friction, rolling;
  } surfaces[] = {{0.5f, 0}, {1.0f, 0.1f}, {1.5f, 0.3f}};
  for (bool ball : {false, true}) {
    SCOPED_TRACE(ball ? "rolled ball" : "slid box");
    float previous = 1e9f;
    for (const Surface& s : surfaces) {
      harness.LoadScene([](Scene&) {});
      SceneObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 200}, 0);
      ground->GetBehaviour<BoxCollider>()->SetFriction(s.friction, s.rolling);
      SceneObject* thing = harness.CreateObject("Thing");
      thing->AddBehaviour<RigidBody>()->SetMass(2);
      if (ball) {
        thing->GetTransform().SetPosition({0, 0.25f, -90});
        thing->AddBehaviour<SphereCollider>()->SetRadius(0.25f);
      } else {
        thing->GetTransform().SetPosition({0, 0.25f, -90});
        thing->AddBehaviour<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      }
      harness.Step();
      thing->GetBehaviour<RigidBody>()->SetVelocity({0, 0, 8});
      if (ball) thing->GetBehaviour<RigidBody>()->SetAngularVelocity({8 / 0.25f, 0, 0});
      harness.StepSeconds(6);
      const float travelled = thing->GetTransform().Position().z + 90;
      EXPECT_LT(travelled, previous) << "friction " << s.friction << ", rolling " << s.rolling;
      previous = travelled;
    }
  }
}

}  // namespace
}  // namespace ragdash::platform
