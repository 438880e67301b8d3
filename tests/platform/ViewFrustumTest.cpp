#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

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

// What the objects of a moving scene hear, to be held against the boxes' answers.
struct SightLog : Behaviour {
  std::vector<bool> heard;
  void OnVisible() override { heard.push_back(true); }
  void OnInvisible() override { heard.push_back(false); }
};

// The pass keeps spheres per top object and decides whole patches at once; however the scene
// changes between frames (tops that move with boxes two levels down, one still box moved, a
// box resized, boxes that change parent, that leave and come back, a pose that is not a
// number), every box is seen exactly as its corners say and each object hears each change
// of its answer once.
TEST(ViewFrustumTest, KeptClustersSeeEveryBoxAsItsCornersSayWhileTheSceneChanges) {
  test::EngineHarness harness;
  VisibilitySystem::Install(harness.Engine());
  SceneObject* eye = harness.CreateObject("Eye");
  eye->AddBehaviour<Camera>()->SetFieldOfView(70);
  std::mt19937 random(20261224);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(std::uniform_int_distribution<int>(0, int(n) - 1)(random)); };
  auto turn = [&] { return Quaternion::Euler({uniform(0, 360), uniform(0, 360), uniform(0, 360)}); };
  const Vector3 site{800, 420, 0};  // near where the panel below sits, in screen pixels

  struct Piece {
    SceneObject* object;
    RendererBounds* bounds;
    SightLog* log;
    std::size_t freshFrom = 0;  // once none of its boxes took part, the next word may repeat
  };
  std::vector<Piece> pieces;
  auto addPiece = [&](SceneObject* parent, float spread) {
    SceneObject* o = harness.CreateObject("Piece", parent);
    o->GetTransform().SetLocalPosition({uniform(-spread, spread), uniform(-3, 3), uniform(-spread, spread)});
    o->GetTransform().SetLocalRotation(turn());
    o->GetTransform().SetLocalScale({uniform(0.3f, 2), uniform(0.3f, 2), uniform(0.3f, 2)});
    const float size = pick(6) == 0 ? 30 : 3;
    auto* bounds = o->AddBehaviour<RendererBounds>();
    bounds->SetBox({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}, {uniform(0, size), uniform(0, size), uniform(0, size)});
    if (pick(4) == 0) o->AddBehaviour<RendererBounds>()->SetBox({uniform(-5, 5), 0, uniform(-5, 5)}, {1, 1, 1});
    pieces.push_back({o, bounds, o->AddBehaviour<SightLog>()});
  };
  // A still yard, partly in groups of its own, and carts that carry boxes on their axles.
  SceneObject* yard = harness.CreateObject("Yard");
  yard->GetTransform().SetPosition(site);
  yard->GetTransform().SetRotation(Quaternion::Euler({0, 33, 0}));
  std::vector<SceneObject*> groups{yard};
  for (int g = 0; g < 4; ++g) {
    SceneObject* group = harness.CreateObject("Group", yard);
    group->GetTransform().SetLocalPosition({uniform(-100, 100), 0, uniform(-100, 100)});
    group->GetTransform().SetLocalRotation(turn());
    groups.push_back(group);
  }
  for (int i = 0; i < 300; ++i) addPiece(groups[pick(groups.size())], 150);
  // A corner of the yard about as far off as the far plane.
  SceneObject* far = harness.CreateObject("Far", yard);
  far->GetTransform().SetLocalPosition({1000, 0, 0});
  for (int i = 0; i < 40; ++i) addPiece(far, 40);
  std::vector<SceneObject*> carts, axles;
  for (int c = 0; c < 3; ++c) {
    SceneObject* cart = harness.CreateObject("Cart");
    cart->GetTransform().SetPosition(site + Vector3{uniform(-60, 60), 0, uniform(-60, 60)});
    carts.push_back(cart);
    for (int a = 0; a < 2; ++a) {
      SceneObject* axle = harness.CreateObject("Axle", cart);
      axle->GetTransform().SetLocalPosition({0, 0, a ? 2.0f : -2.0f});
      axles.push_back(axle);
      for (int i = 0; i < 8; ++i) addPiece(axle, 3);
    }
  }

  // Boxes under a rectangle follow the screen's size, which tells no transform.
  SceneObject* panel = harness.CreateObject("Panel");
  panel->AddRectTransform().SetAnchoredPosition({0, 0});
  panel->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
  for (int i = 0; i < 10; ++i) addPiece(panel, 200);

  int seen = 0, unseen = 0;
  for (int frame = 0; frame < 80; ++frame) {
    eye->GetTransform().SetPosition(site + Vector3{uniform(-80, 80), uniform(-2, 6), uniform(-80, 80)});
    eye->GetTransform().SetRotation(Quaternion::Euler({uniform(-15, 15), uniform(0, 360), 0}));
    for (SceneObject* cart : carts) {
      cart->GetTransform().SetPosition(cart->GetTransform().Position() + Vector3{uniform(-4, 4), 0, uniform(-4, 4)});
      cart->GetTransform().SetRotation(Quaternion::Euler({0, uniform(0, 360), 0}));
    }
    // One cart rides on the eye, its boxes across the near plane.
    carts[0]->GetTransform().SetPosition(eye->GetTransform().Position() + Vector3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
    axles[pick(axles.size())]->GetTransform().SetLocalRotation(turn());
    // Several of one kind at once, so that a kind the pass missed would show.
    auto some = [&](int n, auto change) {
      for (int i = 0; i < n; ++i) change(pieces[pick(pieces.size())]);
    };
    switch (frame % 7) {
      case 0:
        some(5, [&](Piece& p) { p.object->GetTransform().SetLocalPosition({uniform(-150, 150), 0, uniform(-150, 150)}); });
        some(3, [&](Piece& p) { p.object->SetParent(groups[pick(groups.size())], pick(2) == 0); });
        break;
      case 1: some(8, [&](Piece& p) { p.bounds->SetBox({0, 0, 0}, pick(2) ? Vector3{400, 400, 400} : Vector3{0.01f, 0.01f, 0.01f}); }); break;
      case 2:
        // Away from the still yard, which hears nothing of it.
        some(8, [&](Piece& p) { p.object->SetParent(carts[pick(carts.size())], pick(2) == 0); });
        break;
      // Off and on again within a frame is told afresh, as after any time away.
      case 3:
        some(3, [&](Piece& p) {
          p.bounds->SetEnabled(!p.bounds->Enabled());
          p.freshFrom = p.log->heard.size();
        });
        break;
      case 4:
        some(3, [&](Piece& p) {
          p.object->SetActive(!p.object->ActiveSelf());
          p.freshFrom = p.log->heard.size();
        });
        break;
      case 5:
        some(3, [&](Piece& p) {
          p.object->GetTransform().SetLocalPosition(frame == 33 ? Vector3{std::numeric_limits<float>::quiet_NaN(), 0, 0}
                                                                : Vector3{uniform(-9, 9), 0, uniform(-9, 9)});
        });
        break;
      case 6: harness.Engine().SetScreenSize(frame % 2 ? 1920 : 1280, frame % 2 ? 1200 : 720); break;
    }
    harness.Step();

    const ViewFrustum view = ViewFrustum::Of(*eye->GetBehaviour<Camera>(), harness.Engine());
    for (Piece& piece : pieces) {
      if (!piece.object->ActiveInHierarchy()) {
        piece.freshFrom = piece.log->heard.size();
        continue;
      }
      bool anyVisible = false, anyBox = false;
      for (RendererBounds* bounds : piece.object->GetBehaviours<RendererBounds>()) {
        if (!bounds->Enabled()) continue;
        const Transform& t = bounds->GetTransform();
        const Vector3 half = bounds->Size() * 0.5f;
        Vector3 corners[8];
        for (int i = 0; i < 8; ++i)
          corners[i] = t.TransformPoint(bounds->Center() +
                                        Vector3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z});
        ASSERT_EQ(bounds->IsVisible(), view.MayContain(corners)) << "frame " << frame;
        anyVisible = anyVisible || bounds->IsVisible();
        anyBox = true;
        (bounds->IsVisible() ? seen : unseen)++;
      }
      if (!anyBox) {
        piece.freshFrom = piece.log->heard.size();
        continue;
      }
      // Told once on each change: the last word heard is the object's answer now.
      ASSERT_FALSE(piece.log->heard.empty()) << "frame " << frame;
      ASSERT_EQ(piece.log->heard.back(), anyVisible) << "frame " << frame;
      for (std::size_t i = piece.freshFrom + 1; i < piece.log->heard.size(); ++i)
        ASSERT_NE(piece.log->heard[i], piece.log->heard[i - 1]) << "frame " << frame;
    }
  }
  EXPECT_GT(seen, 3000);
  EXPECT_GT(unseen, 3000);
}

// Where nothing is drawn only objects that hear the notifications are tested: they hear the same
// words at the same frames as when everything is tested, a box on an object that hears nothing is
// left alone after its first word, and a listener added to such an object later hears again.
TEST(ViewFrustumTest, UndrawnOnlyObjectsThatHearAreTestedAndTheyHearTheSame) {
  struct Heard {
    std::vector<std::pair<int, bool>> words;  // (frame, visible) of each listener, in turn
    int deafTurns = 0;                          // changes of a deaf box's answer after its first word
    std::vector<bool> late;                     // what the listener added at frame 150 heard
  };
  auto play = [](bool drawn) {
    test::EngineHarness harness;
    VisibilitySystem::Install(harness.Engine());
    harness.Engine().SetDrawn(drawn);
    SceneObject* eye = harness.CreateObject("Eye");
    eye->AddBehaviour<Camera>()->SetFieldOfView(60);
    std::vector<SightLog*> logs;
    std::vector<RendererBounds*> deaf;
    SceneObject* later = nullptr;
    for (int i = 0; i < 30; ++i) {
      SceneObject* o = harness.CreateObject("Piece");
      o->GetTransform().SetPosition({(i - 15) * 6.0f, 0, 40.0f + (i % 5) * 10});
      o->AddBehaviour<RendererBounds>()->SetBox({0, 0, 0}, {1, 1, 1});
      if (i % 3 == 0) logs.push_back(o->AddBehaviour<SightLog>());
      else deaf.push_back(o->GetBehaviour<RendererBounds>());
      if (i == 1) later = o;
    }
    Heard heard;
    std::vector<bool> last(deaf.size());
    SightLog* lateLog = nullptr;
    for (int frame = 0; frame < 300; ++frame) {
      eye->GetTransform().SetRotation(Quaternion::Euler({0, frame * 1.7f - 120, 0}));
      if (frame == 150) lateLog = later->AddBehaviour<SightLog>();
      const std::vector<std::size_t> before = [&] {
        std::vector<std::size_t> sizes;
        for (SightLog* log : logs) sizes.push_back(log->heard.size());
        return sizes;
      }();
      harness.Step();
      for (std::size_t i = 0; i < logs.size(); ++i)
        for (std::size_t w = before[i]; w < logs[i]->heard.size(); ++w) heard.words.push_back({frame, logs[i]->heard[w]});
      for (std::size_t i = 0; i < deaf.size(); ++i) {
        if (frame > 0 && deaf[i]->IsVisible() != last[i] && deaf[i] != later->GetBehaviour<RendererBounds>()) ++heard.deafTurns;
        last[i] = deaf[i]->IsVisible();
      }
    }
    heard.late = lateLog->heard;
    return heard;
  };
  const Heard drawn = play(true), undrawn = play(false);
  EXPECT_EQ(undrawn.words, drawn.words);
  EXPECT_GT(drawn.words.size(), 20u) << "the listeners came in and out of view";
  EXPECT_GT(drawn.deafTurns, 10) << "drawn, every box is tested";
  EXPECT_EQ(undrawn.deafTurns, 0) << "undrawn, a box that nobody hears is not tested again";
  EXPECT_FALSE(drawn.late.empty());
  EXPECT_FALSE(undrawn.late.empty()) << "a listener added later hears";
}

}  // namespace
}  // namespace ragdash::platform
