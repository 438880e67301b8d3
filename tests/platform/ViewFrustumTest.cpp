#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererBounds.h"
#include "platform/render/ViewFrustum.h"
#include "platform/render/VisibilitySystem.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

struct Box {
  Vector3 corners[8];
  Vector3 center;
  float radius = 0;
};

// A turned, scaled box's corners and the smallest sphere around them from its middle.
Box MakeBox(Vector3 middle, Vector3 half, Quaternion turn) {
  Box box;
  for (int i = 0; i < 8; ++i) {
    Vector3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
    box.corners[i] = middle + turn * local;
  }
  box.center = (box.corners[0] + box.corners[7]) * 0.5f;
  for (const Vector3& c : box.corners) box.radius = std::max(box.radius, Vector3::Distance(c, box.center));
  return box;
}

ViewFrustum MakeView(Vector3 position, Vector3 eulerDegrees, float fov, float aspect) {
  ViewFrustum view;
  view.position = position;
  view.rotation = Quaternion::Euler(eulerDegrees);
  view.verticalFieldOfView = fov;
  view.aspect = aspect;
  view.Prepare();
  return view;
}

// The sphere only shortens the work: over boxes everywhere around many views, most of them
// near a plane, it answers exactly as the corners do.
TEST(ViewFrustumTest, TheSphereShortcutAlwaysGivesTheCornersAnswer) {
  std::mt19937 random(20261223);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  int in = 0, out = 0;
  for (int v = 0; v < 40; ++v) {
    const ViewFrustum view = MakeView({uniform(-3000, 3000), uniform(-20, 50), uniform(-3000, 3000)},
                                      {uniform(-30, 30), uniform(0, 360), uniform(-10, 10)}, uniform(20, 110),
                                      uniform(0.5f, 2.4f));
    for (int b = 0; b < 4000; ++b) {
      // Along a random direction from the eye, at a depth around the near or far plane or
      // anywhere, so that many boxes straddle an edge.
      const float depth = b % 3 == 0 ? uniform(-2, 3) : b % 3 == 1 ? uniform(990, 1010) : uniform(-50, 1200);
      const Vector3 along =
          view.rotation * Vector3{uniform(-1.5f, 1.5f) * view.tanX, uniform(-1.5f, 1.5f) * view.tanY, 1}.Normalized();
      const float size = b % 5 == 0 ? uniform(20, 200) : uniform(0.01f, 5);
      const Box box = MakeBox(view.position + along * depth, {uniform(0, size), uniform(0, size), uniform(0, size)},
                              Quaternion::Euler({uniform(0, 360), uniform(0, 360), uniform(0, 360)}));
      const bool corners = view.MayContain(box.corners);
      ASSERT_EQ(view.MayContain(box.corners, box.center, box.radius), corners)
          << "view " << v << " box " << b << " at depth " << depth;
      (corners ? in : out)++;
    }
  }
  EXPECT_GT(in, 10000);
  EXPECT_GT(out, 10000);
}

TEST(ViewFrustumTest, BoxesInOutAndAcrossThePlanes) {
  const ViewFrustum view = MakeView({0, 0, 0}, {0, 0, 0}, 60, 16.0f / 9.0f);
  const Quaternion straight{};
  struct Case {
    const char* what;
    Vector3 middle;
    Vector3 half;
    bool visible;
  } cases[] = {
      {"ahead", {0, 0, 10}, {1, 1, 1}, true},
      {"behind", {0, 0, -10}, {1, 1, 1}, false},
      {"across the near plane", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},
      {"just short of the near plane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
      {"across the far plane", {0, 0, 1000.5f}, {1, 1, 1}, true},
      {"beyond the far plane", {0, 0, 1002}, {1, 1, 1}, false},
      {"off to the right", {30, 0, 10}, {1, 1, 1}, false},
      {"across the left edge", {-10 * view.tanX, 0, 10}, {1, 1, 1}, true},
      {"above", {0, 20, 10}, {1, 1, 1}, false},
      {"around the eye", {0, 0, 0}, {100, 100, 100}, true},
  };
  for (const Case& c : cases) {
    const Box box = MakeBox(c.middle, c.half, straight);
    EXPECT_EQ(view.MayContain(box.corners), c.visible) << c.what;
    EXPECT_EQ(view.MayContain(box.corners, box.center, box.radius), c.visible) << c.what;
  }
}

TEST(ViewFrustumTest, ACornerThatIsNotANumberLeavesTheAnswerToTheCorners) {
  const ViewFrustum view = MakeView({0, 0, 0}, {0, 0, 0}, 60, 1);
  Box box = MakeBox({0, 0, -10}, {1, 1, 1}, Quaternion{});
  box.corners[3].x = std::numeric_limits<float>::quiet_NaN();
  const bool corners = view.MayContain(box.corners);
  EXPECT_EQ(view.MayContain(box.corners, {std::numeric_limits<float>::quiet_NaN(), 0, -10}, box.radius), corners);
  EXPECT_EQ(view.MayContain(box.corners, box.center, std::numeric_limits<float>::infinity()), corners);
}

// The pass keeps a sphere per box from the box's pose alone: under turned, scaled parents far from
// the origin, beside a moving camera, every box is still seen exactly as its corners say.
TEST(ViewFrustumTest, ThePassSeesEveryBoxAsItsCornersSay) {
  test::EngineHarness harness;
  VisibilitySystem::Install(harness.Engine());
  SceneObject* eye = harness.CreateObject("Eye");
  eye->AddBehaviour<Camera>();
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto turn = [&] { return Quaternion::Euler({uniform(0, 360), uniform(0, 360), uniform(0, 360)}); };
  SceneObject* yard = harness.CreateObject("Yard");
  yard->GetTransform().SetPosition({2500, 3, -1800});
  yard->GetTransform().SetRotation(turn());
  yard->GetTransform().SetLocalScale({1.5f, 0.75f, 2});
  std::vector<RendererBounds*> boxes;
  for (int i = 0; i < 600; ++i) {
    SceneObject* crate = harness.CreateObject("Crate", i % 2 ? yard : nullptr);
    crate->GetTransform().SetLocalPosition({uniform(-60, 60), uniform(-10, 10), uniform(-60, 60)});
    crate->GetTransform().SetLocalRotation(turn());
    crate->GetTransform().SetLocalScale({uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3)});
    if (i % 2 == 0) crate->GetTransform().SetPosition(crate->GetTransform().Position() + Vector3{2500, 0, -1800});
    auto* bounds = crate->AddBehaviour<RendererBounds>();
    bounds->SetBox({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}, {uniform(0, 4), uniform(0, 4), uniform(0, 4)});
    boxes.push_back(bounds);
  }
  int seen = 0;
  for (int frame = 0; frame < 40; ++frame) {
    eye->GetTransform().SetPosition(Vector3{2500, 2, -1800} + Vector3{uniform(-40, 40), uniform(-3, 3), uniform(-40, 40)});
    eye->GetTransform().SetRotation(Quaternion::Euler({uniform(-20, 20), uniform(0, 360), 0}));
    harness.Step();
    const ViewFrustum view = ViewFrustum::Of(*eye->GetBehaviour<Camera>(), harness.Engine());
    for (RendererBounds* bounds : boxes) {
      const Transform& t = bounds->GetTransform();
      Vector3 corners[8];
      for (int i = 0; i < 8; ++i) {
        const Vector3 half = bounds->Size() * 0.5f;
        corners[i] = t.TransformPoint(bounds->Center() + Vector3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                                 i & 4 ? half.z : -half.z});
      }
      ASSERT_EQ(bounds->IsVisible(), view.MayContain(corners)) << "frame " << frame;
      seen += bounds->IsVisible();
    }
  }
  EXPECT_GT(seen, 1000);
  EXPECT_LT(seen, 40 * 600 - 1000);
}

}  // namespace
}  // namespace ragdash::platform
