#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererBounds.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/window/MeshRenderer.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

struct SightRecorder : Behaviour {
  std::vector<std::string> events;
  void OnVisible() override { events.push_back("visible"); }
  void OnInvisible() override { events.push_back("invisible"); }
};

// A camera at the origin looking along +z, and a car whose body is drawn by a mesh on its own
// object, headless: the mesh's box decides what the car hears.
class MeshVisibilityTest : public ::testing::Test {
 protected:
  MeshVisibilityTest() {
    VisibilitySystem::Install(harness.Engine());
    harness.CreateObject("Eye")->AddBehaviour<Camera>();
    car = harness.CreateObject("Car");
    body = car->AddBehaviour<MeshRenderer>();
    body->SetSize({2, 1, 4});
    recorder = car->AddBehaviour<SightRecorder>();
  }
  using Events = std::vector<std::string>;
  test::EngineHarness harness;
  SceneObject* car = nullptr;
  MeshRenderer* body = nullptr;
  SightRecorder* recorder = nullptr;
};

TEST_F(MeshVisibilityTest, TheDrawnShapeWithItsOffsetAndScaleDecidesWhetherTheCarIsSeen) {
  struct Case {
    const char* what;
    Vector3 position;
    Vector3 offset;
    Vector3 scale;
    bool visible;
  } cases[] = {
      {"ahead", {0, 0, 10}, {}, {1, 1, 1}, true},
      {"behind", {0, 0, -10}, {}, {1, 1, 1}, false},
      {"behind, its shape moved ahead", {0, 0, -10}, {0, 0, 20}, {1, 1, 1}, true},
      {"ahead, its shape moved behind", {0, 0, 10}, {0, 0, -20}, {1, 1, 1}, false},
      {"beside the view", {14, 0, 10}, {}, {1, 1, 1}, false},
      {"beside the view, scaled up into it", {14, 0, 10}, {}, {4, 1, 1}, true},
  };
  for (const Case& c : cases) {
    car->GetTransform().SetPosition(c.position);
    car->GetTransform().SetLocalScale(c.scale);
    body->SetOffset(c.offset);
    harness.Step();
    EXPECT_EQ(body->IsVisible(), c.visible) << c.what;
  }
}

TEST_F(MeshVisibilityTest, ACarDrawnByMeshesHearsEachChangeOnce) {
  car->GetTransform().SetPosition({0, 0, 10});
  harness.Step(2);
  car->GetTransform().SetPosition({0, 0, -10});
  harness.Step(2);
  body->SetEnabled(false);  // nothing draws it: it is told nothing more
  car->GetTransform().SetPosition({0, 0, 10});
  harness.Step(2);
  body->SetEnabled(true);  // drawn again: told afresh
  harness.Step();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible"}));
}

TEST_F(MeshVisibilityTest, AnObjectWithSeveralBoxesIsVisibleWhileAnyIsAndHearsItOnce) {
  // A second box on the same object (a mesh and authored bounds, or two meshes) lying ahead
  // while the body is behind.
  auto* nose = car->AddBehaviour<RendererBounds>();
  car->GetTransform().SetPosition({0, 0, -10});
  nose->SetBox({0, 0, 20}, {1, 1, 1});
  harness.Step(2);
  EXPECT_EQ(recorder->events, (Events{"visible"}));
  EXPECT_FALSE(body->IsVisible());
  EXPECT_TRUE(nose->IsVisible());

  car->GetTransform().SetPosition({0, 0, 10});  // both in view: still one visible object
  harness.Step();
  auto* tail = car->AddBehaviour<MeshRenderer>();  // a box that joins later repeats nothing
  harness.Step();
  EXPECT_EQ(recorder->events, (Events{"visible"}));

  nose->SetEnabled(false);
  car->GetTransform().SetPosition({0, 0, -10});  // body and tail behind, nose switched off
  harness.Step();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible"}));
  tail->SetOffset({0, 0, 20});
  harness.Step();
  EXPECT_EQ(recorder->events, (Events{"visible", "invisible", "visible"}));
}

// The object's last word is kept by every box that took part, so the first box leaving does
// not make it repeat itself.
TEST_F(MeshVisibilityTest, ABoxThatJoinedLaterKeepsWhatTheObjectWasToldWhenTheFirstLeaves) {
  car->GetTransform().SetPosition({0, 0, 10});
  harness.Step();
  car->AddBehaviour<RendererBounds>();
  harness.Step();
  body->SetEnabled(false);
  harness.Step(2);
  EXPECT_EQ(recorder->events, (Events{"visible"}));
}

}  // namespace
}  // namespace ragdash::platform
