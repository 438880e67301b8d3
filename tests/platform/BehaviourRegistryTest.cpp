/*
 * Checks which behaviours an engine lists as enabled, and in what order, while objects are hidden,
 * moved, destroyed and unloaded. One test takes RendererBounds boxes through a chain of changes
 * and compares the names from AllEnabled after each; the other does the like with cameras and
 * follows which of them Main picks. Being listed takes both an enabled behaviour and an object
 * that is active along with its parents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererBounds.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

std::vector<std::string> Names(const std::vector<RendererBounds*>& boxes) {
  std::vector<std::string> names;
  for (RendererBounds* b : boxes) names.push_back(b->Object().Name());
  return names;
}

using Names_ = std::vector<std::string>;

// The boxes a frame walks are those enabled on active objects, in the order they came to be so;
// a box that leaves and comes back goes to the end, the others keep their places.
TEST(BehaviourRegistryTest, BoxesJoinAndLeaveInAStableOrder) {
  test::EngineHarness harness;
  Engine& engine = harness.Engine();
  SceneObject* car = harness.CreateObject("car");
  RendererBounds* a = harness.CreateObject("a", car)->AddBehaviour<RendererBounds>();
  RendererBounds* b = harness.CreateObject("b")->AddBehaviour<RendererBounds>();
  SceneObject* hidden = harness.CreateObject("hidden");
  // Hidden before c is made beneath it, so c's box starts out enabled but on an inactive branch
  // and is missing from the first list.
  hidden->SetActive(false);
  harness.CreateObject("c", hidden)->AddBehaviour<RendererBounds>();
  RendererBounds* d = harness.CreateObject("d")->AddBehaviour<RendererBounds>();
  EXPECT_EQ(Names(RendererBounds::AllEnabled(engine)), (Names_{"a", "b", "d"}));

  // The steps run on one scene, and each expected list builds on the one before. The steps that
  // destroy d and b leave their pointers dangling, so no later step may use them.
  struct Step {
    const char* what;
    std::function<void()> change;
    Names_ expected;
  };
  const Step steps[] = {
      {"b disabled", [&] { b->SetEnabled(false); }, {"a", "d"}},
      {"the hidden object shown", [&] { hidden->SetActive(true); }, {"a", "d", "c"}},
      {"b enabled again", [&] { b->SetEnabled(true); }, {"a", "d", "c", "b"}},
      {"the car hidden", [&] { car->SetActive(false); }, {"d", "c", "b"}},
      {"a moved out of the hidden car", [&] { a->Object().SetParent(nullptr); }, {"d", "c", "b", "a"}},
      {"d destroyed", [&] { d->Object().Destroy(); }, {"c", "b", "a"}},
      {"b's behaviour destroyed", [&] { b->Destroy(); }, {"c", "a"}},
      {"a new box", [&] { harness.CreateObject("e")->AddBehaviour<RendererBounds>(); }, {"c", "a", "e"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    harness.Step();  // freeing destroyed objects must not leave them behind
    EXPECT_EQ(Names(RendererBounds::AllEnabled(engine)), step.expected);
  }
  harness.LoadScene([](Scene&) {});
  EXPECT_TRUE(RendererBounds::AllEnabled(engine).empty()) << "an unloaded scene leaves nothing behind";
}

TEST(BehaviourRegistryTest, TheMainCameraIsTheLoadedScenesEnabledTaggedOne) {
  test::EngineHarness harness;
  SceneObject* kept = harness.CreateObject("kept");
  kept->SetTag(Camera::kMainCameraTag);
  Camera* keptCamera = kept->AddBehaviour<Camera>();
  // Carries this camera over the load below, so that two tagged cameras exist at once.
  harness.Engine().KeepAcrossLoads(*kept);
  EXPECT_EQ(Camera::Main(harness.Engine()), keptCamera) << "the only one";

  harness.LoadScene([](Scene& scene) {
    scene.CreateObject("untagged")->AddBehaviour<Camera>();
    SceneObject* main = scene.CreateObject("main");
    main->SetTag(Camera::kMainCameraTag);
    main->AddBehaviour<Camera>();
  });
  Camera* sceneCamera = harness.Scene().Find("main")->GetBehaviour<Camera>();
  EXPECT_EQ(Camera::Main(harness.Engine()), sceneCamera) << "the loaded scene's before the kept one";
  // Taking the first choice away has to bring the kept camera back, which shows that it stayed
  // listed and was merely outranked.
  sceneCamera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(harness.Engine()), keptCamera);
  sceneCamera->SetEnabled(true);
  keptCamera->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(harness.Engine()), sceneCamera);
  // Now both tagged cameras are out; the enabled untagged one must not be picked in their place,
  // hence the null.
  sceneCamera->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(harness.Engine()), nullptr);
  EXPECT_EQ(Camera::AllEnabled(harness.Engine()).size(), 1u) << "the untagged one is still enabled";
}

}  // namespace
}  // namespace ragdash::platform
