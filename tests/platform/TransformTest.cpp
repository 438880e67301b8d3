#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "platform/core/SceneObject.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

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
  b->SetParent(a);
  ExpectNear(b->GetTransform().Position(), {1, 2, 3});
  b->SetParent(nullptr);
  ExpectNear(b->GetTransform().Position(), {1, 2, 3});
  ExpectNear(b->GetTransform().EulerAngles(), {0, 0, 0});
  b->SetParent(a, false);
  ExpectNear(b->GetTransform().LocalPosition(), {1, 2, 3});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 5, 180}}) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.05f);
  }
}

TEST_F(TransformTest, ActiveInHierarchyFollowsEveryAncestor) {
  SceneObject* root = harness.CreateObject("root");
  SceneObject* mid = harness.CreateObject("mid", root);
  SceneObject* leaf = harness.CreateObject("leaf", mid);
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
  ExpectNear(panelRect.WorldPosition(), {1900, 1050, 0});

  SceneObject* row = harness.CreateObject("row", panel);
  RectTransform& rowRect = row->AddRectTransform();
  rowRect.SetAnchorMin({0, 0});
  rowRect.SetAnchorMax({0, 0});
  rowRect.SetPivot({0, 0});
  rowRect.SetSizeDelta({10, 10});
  ExpectNear(rowRect.WorldPosition(), {1500, 750, 0});  // the panel's bottom-left corner

  rowRect.SetWorldPosition({1600, 800, 0});
  EXPECT_NEAR(rowRect.AnchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rowRect.AnchoredPosition().y, 50, 1e-3f);

  panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});  // children scale about the panel's pivot
  ExpectNear(rowRect.WorldPosition(), {1900 - 150, 1050 - 125, 0});
}

}  // namespace
}  // namespace ragdash::platform
