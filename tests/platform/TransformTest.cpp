/*
 * Checks that world placement follows from local values up the parent chain, for plain objects and
 * for interface rectangles measured in screen pixels. The early tests use poses worked out by
 * hand. The later ones are about world poses that a transform keeps after a read: they read first,
 * change something, then read again, so a stale pose shows. Compose is the independent reference,
 * since it starts from local values each time. Rectangles are tested apart because their placement
 * also depends on the screen size.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/SceneObject.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

// Compares component by component, so a failure names the axis. The default tolerance allows for
// rounding in the trigonometry of the rotations.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
 protected:
  test::EngineHarness harness;
};

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
  SceneObject* parent = harness.CreateObject("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  SceneObject* child = harness.CreateObject("child", parent);
  // The parent's scale applies first, then its rotation, then its position: (0, 0, 1) becomes (0,
  // 0, 2), the yaw turns that to (2, 0, 0), and adding (10, 0, 0) gives 12.
  child->GetTransform().SetLocalPosition({0, 0, 1});
  ExpectNear(child->GetTransform().Position(), {12, 0, 0});  // forward of a 90° yaw is +x
  ExpectNear(child->GetTransform().Forward(), {1, 0, 0});
  ExpectNear(child->GetTransform().LossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacement) {
  SceneObject* a = harness.CreateObject("a");
  a->GetTransform().SetPosition({5, 1, 0});
  a->GetTransform().SetEulerAngles({0, 45, 0});
  SceneObject* b = harness.CreateObject("b");
  b->GetTransform().SetPosition({1, 2, 3});
  // By default the local values are recomputed so that the world pose stays. That must hold both
  // when entering a turned parent and when leaving it.
  b->SetParent(a);
  ExpectNear(b->GetTransform().Position(), {1, 2, 3});
  b->SetParent(nullptr);
  ExpectNear(b->GetTransform().Position(), {1, 2, 3});
  ExpectNear(b->GetTransform().EulerAngles(), {0, 0, 0});
  // With false the local values stay and the world pose may jump. At the top level local and world
  // were the same, so (1, 2, 3) carries over as the local position.
  b->SetParent(a, false);
  ExpectNear(b->GetTransform().LocalPosition(), {1, 2, 3});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 5, 180}}) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    // One rotation can be written as several sets of Euler angles, so the angles themselves may
    // come back different. The angle between the two rotations is what has to be near zero.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.05f);
  }
}

TEST_F(TransformTest, ActiveInHierarchyFollowsEveryAncestor) {
  SceneObject* root = harness.CreateObject("root");
  SceneObject* mid = harness.CreateObject("mid", root);
  SceneObject* leaf = harness.CreateObject("leaf", mid);
  // Switching off an ancestor leaves the leaf's own flag set, so switching the root on again
  // restores the leaf without touching it.
  root->SetActive(false);
  EXPECT_TRUE(leaf->ActiveSelf());
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(leaf->ActiveInHierarchy());
  EXPECT_EQ(root->Find("mid/leaf"), leaf);
  EXPECT_EQ(harness.Scene().Find("root/mid"), mid);
}

TEST_F(TransformTest, RectWorldPositionIsThePivotInScreenPixels) {
  harness.Engine().SetScreenSize(1920, 1080);
  SceneObject* panel = harness.CreateObject("panel");
  RectTransform& panelRect = panel->AddRectTransform();
  panelRect.SetAnchorMin({1, 1});
  panelRect.SetAnchorMax({1, 1});
  panelRect.SetPivot({1, 1});
  panelRect.SetSizeDelta({400, 300});
  panelRect.SetAnchoredPosition({-20, -30});
  // Both anchors are at the top right corner, (1920, 1080), and the offset (-20, -30) is taken
  // from there to the pivot.
  ExpectNear(panelRect.WorldPosition(), {1900, 1050, 0});

  SceneObject* row = harness.CreateObject("row", panel);
  RectTransform& rowRect = row->AddRectTransform();
  rowRect.SetAnchorMin({0, 0});
  rowRect.SetAnchorMax({0, 0});
  rowRect.SetPivot({0, 0});
  rowRect.SetSizeDelta({10, 10});
  ExpectNear(rowRect.WorldPosition(), {1500, 750, 0});  // the panel's bottom-left corner

  rowRect.SetWorldPosition({1600, 800, 0});
  // The setter works back to an offset from the anchor at (1500, 750): 1600 - 1500 = 100 and 800 -
  // 750 = 50.
  EXPECT_NEAR(rowRect.AnchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rowRect.AnchoredPosition().y, 50, 1e-3f);

  panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});  // children scale about the panel's pivot
  // The row sat 300 left of the panel's pivot and 250 below it. Half scale leaves 150 and 125.
  ExpectNear(rowRect.WorldPosition(), {1900 - 150, 1050 - 125, 0});
}


// The world pose composed afresh from the local values up the chain, kept nowhere.
struct Fresh {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};
// Recurses to the top object and builds the pose on the way back, reading local values only, so no
// kept world pose can leak into the reference. It knows nothing of anchors or the screen, so use
// it on chains of plain transforms.
Fresh Compose(const SceneObject& o) {
  const Transform& t = o.GetTransform();
  if (!o.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  Fresh up = Compose(*o.Parent());
  // Scale, then rotate, then add. The results are compared with EXPECT_EQ and no tolerance, so
  // regrouping these operations can alter the last bits and fail the test.
  return {up.position + up.rotation * Vector3::Scale(up.scale, t.LocalPosition()), up.rotation * t.LocalRotation(),
          Vector3::Scale(up.scale, t.LocalScale())};
}

// A three-level chain whose world poses are read (and so kept) before each change: afterwards
// every object's pose must be exactly the one composed afresh.
TEST_F(TransformTest, AKeptWorldPoseFollowsEveryChangeAboveOrAtIt) {
  struct Chain {
    SceneObject* root;
    SceneObject* mid;
    SceneObject* leaf;
    SceneObject* other;  // a second root to re-parent under
  };
  struct Case {
    const char* what;
    std::function<void(Chain&)> change;
  };
  const Case cases[] = {
      {"the root moves", [](Chain& c) { c.root->GetTransform().SetPosition({7, 0, -1}); }},
      {"the root turns", [](Chain& c) { c.root->GetTransform().SetLocalEulerAngles({0, 90, 20}); }},
      {"the root is scaled", [](Chain& c) { c.root->GetTransform().SetLocalScale({3, 3, 3}); }},
      {"the middle moves", [](Chain& c) { c.mid->GetTransform().SetLocalPosition({4, 0, 0}); }},
      {"the middle turns in the world", [](Chain& c) { c.mid->GetTransform().SetRotation(Quaternion::Euler({0, 0, 90})); }},
      {"the leaf itself moves", [](Chain& c) { c.leaf->GetTransform().SetLocalPosition({0, 0, 5}); }},
      {"the middle turns and moves back to back, read in between as the physics does", [](Chain& c) {
         // The read between the two writes can store a pose that has the new rotation and the old
         // position. The second write must therefore discard it again, not assume that the first
         // already did.
         c.mid->GetTransform().SetRotation(Quaternion::Euler({0, 60, 0}));
         (void)c.mid->GetTransform().LossyScale();
         c.mid->GetTransform().SetPosition({2, 2, 2});
       }},
      {"the middle turns and is read alone, then the root moves", [](Chain& c) {
         // Only the middle is read after its turn, so it is up to date while the leaf below may
         // not be. The root's move still has to reach both.
         c.mid->GetTransform().SetLocalEulerAngles({0, 45, 0});
         (void)c.mid->GetTransform().Position();
         c.root->GetTransform().SetPosition({3, 3, 3});
       }},
      {"the middle changes parent, kept in place", [](Chain& c) { c.mid->SetParent(c.other); }},
      {"the middle changes parent, keeping its local placement", [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"the middle goes to the top level", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
      {"both roots move after the middle went elsewhere", [](Chain& c) {
         // The leaf is read under its new top object, so afterwards it must ignore the old root's
         // move and follow the other root's scale.
         c.mid->SetParent(c.other, false);
         (void)c.leaf->GetTransform().Position();
         c.root->GetTransform().SetPosition({0, 9, 0});
         c.other->GetTransform().SetLocalScale({1, 2, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain chain{harness.CreateObject("root"), nullptr, nullptr, harness.CreateObject("other")};
    chain.mid = harness.CreateObject("mid", chain.root);
    chain.leaf = harness.CreateObject("leaf", chain.mid);
    chain.root->GetTransform().SetPosition({1, 2, 3});
    chain.root->GetTransform().SetEulerAngles({0, 30, 0});
    chain.mid->GetTransform().SetLocalPosition({0, 1, 2});
    chain.mid->GetTransform().SetLocalScale({2, 1, 1});
    chain.leaf->GetTransform().SetLocalPosition({1, 0, 0});
    chain.other->GetTransform().SetPosition({-5, 0, 4});
    chain.other->GetTransform().SetEulerAngles({10, 0, 45});
    for (SceneObject* o : {chain.root, chain.mid, chain.leaf, chain.other}) (void)o->GetTransform().Position();
    // What a pass that keeps poses per top object would look at.
    struct Before {
      SceneObject* object;
      Fresh pose;
      const Transform* top;
      std::uint64_t changesBelow;
    };
    std::vector<Before> before;
    for (SceneObject* o : {chain.root, chain.mid, chain.leaf, chain.other}) {
      const Transform* top = &o->Root()->GetTransform();
      // The top is noted before the change, because a case may hang the object elsewhere and
      // Root() would then give another answer.
      before.push_back({o, Compose(*o), top, top->ChangesBelow()});
    }
    const std::uint64_t parentChanges = Transform::ParentChanges();
    c.change(chain);
    for (const Before& b : before) {
      SCOPED_TRACE(b.object->Name());
      const Fresh now = Compose(*b.object);
      const bool moved = now.position != b.pose.position || now.rotation != b.pose.rotation || now.scale != b.pose.scale;
      // Checks one direction only: a moved pose must have raised the count of its top object,
      // while a raised count without movement is allowed. Cases that change a parent are left out,
      // since ParentChanges reports those instead.
      if (moved && Transform::ParentChanges() == parentChanges) {
        EXPECT_NE(b.top->ChangesBelow(), b.changesBelow) << "a pose below the top changed without the top hearing";
      }
    }
    // The leaf comes first, so its read has to bring in changes from above by itself. Reading the
    // root first could refresh the chain and hide a fault.
    for (SceneObject* o : {chain.leaf, chain.mid, chain.root, chain.other}) {
      SCOPED_TRACE(o->Name());
      const Transform& t = o->GetTransform();
      const Fresh expected = Compose(*o);
      // Position must be read before PoseKept is asked, because it is the read that stores the
      // pose.
      EXPECT_EQ(t.Position(), expected.position);
      EXPECT_TRUE(t.PoseKept());
      EXPECT_EQ(t.Rotation(), expected.rotation);
      EXPECT_EQ(t.LossyScale(), expected.scale);
      EXPECT_EQ(t.TransformPoint({1, 1, 1}), expected.position + expected.rotation * Vector3::Scale(expected.scale, {1, 1, 1}));
    }
    for (SceneObject* o : {chain.root, chain.other}) o->Destroy();
  }
}

// Interface elements follow the screen and their parent's rectangle, which never tell a child.
TEST_F(TransformTest, WhatHangsBelowARectangleFollowsTheScreenSize) {
  harness.Engine().SetScreenSize(1000, 500);
  SceneObject* panel = harness.CreateObject("panel");
  RectTransform& rect = panel->AddRectTransform();
  rect.SetAnchorMin({1, 1});
  rect.SetAnchorMax({1, 1});
  rect.SetPivot({1, 1});
  SceneObject* marker = harness.CreateObject("marker", panel);
  marker->GetTransform().SetLocalPosition({0, 0, 0});
  // Anchor and pivot are both the top right corner, so the panel's origin is the screen size
  // itself and the marker at local zero lies on it.
  ExpectNear(marker->GetTransform().Position(), {1000, 500, 0});
  harness.Engine().SetScreenSize(800, 600);
  ExpectNear(marker->GetTransform().Position(), {800, 600, 0});
  rect.SetAnchoredPosition({-50, 0});
  ExpectNear(marker->GetTransform().Position(), {750, 600, 0});
  // Which no count hears either, so such a pose is never taken as kept.
  EXPECT_FALSE(marker->GetTransform().PoseKept());
  EXPECT_FALSE(panel->GetTransform().PoseKept());

  // An object read as a plain one and given a rectangle afterwards lives in screen pixels.
  SceneObject* late = harness.CreateObject("late");
  late->GetTransform().SetLocalPosition({5, 6, 0});
  ExpectNear(late->GetTransform().Position(), {5, 6, 0});
  late->AddRectTransform();
  // The screen is 800 wide here, so its middle is at 400. A pose left over from the earlier read
  // would still say 5.
  EXPECT_GT(late->GetTransform().Position().x, 100);  // placed from the screen's middle
}

}  // namespace
}  // namespace ragdash::platform
