/*
 * Compares SiblingBehaviour, which keeps a found behaviour, with a fresh GetBehaviour search while
 * an object's behaviours are added, disabled, destroyed and freed. The steps run in order on one
 * object and one kept value, so each starts from whatever the last one left cached.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/scene/SiblingBehaviour.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

class Part : public Behaviour {
 public:
  // Lets a test run code in the middle of the destruction, when the behaviour is going but the
  // step that frees it has not run.
  std::function<void()> onDestroyed;

 protected:
  void OnDestroyed() override {
    if (onDestroyed) onDestroyed();
  }
};
class Other : public Behaviour {};

// The kept behaviour must be the one GetBehaviour finds, after every way the object's
// behaviours change, and none once the kept one is being destroyed.
TEST(SiblingBehaviourTest, KeptBehaviourIsWhatASearchOfTheObjectFinds) {
  test::EngineHarness harness;
  SceneObject* object = harness.CreateObject("Car");
  SiblingBehaviour<Part> kept;
  Part* first = nullptr;
  Part* second = nullptr;
  Part* seenWhileDying = first;
  bool askedWhileDying = false;
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps capture the pointers by reference, so later ones see the behaviours that earlier
  // ones created.
  const Step steps[] = {
      {"none yet", [] {}},
      {"another kind joins", [&] { object->AddBehaviour<Other>(); }},
      {"one joins", [&] { first = object->AddBehaviour<Part>(); }},
      {"a second joins behind it", [&] { second = object->AddBehaviour<Part>(); }},
      {"the first is disabled", [&] { first->SetEnabled(false); }},
      {"the first is destroyed", [&] {
         first->onDestroyed = [&] {
           askedWhileDying = true;
           // Must already give the second Part, although the first was the one kept until now.
           seenWhileDying = kept.Get(*object);
         };
         first->Destroy();
       }},
      {"the destroyed one is freed", [&] { harness.Step(); }},
      {"a third joins behind the second", [&] { object->AddBehaviour<Part>(); }},
      {"the second is destroyed and freed", [&] {
         second->Destroy();
         harness.Step();
       }},
      {"the object is deactivated", [&] { object->SetActive(false); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Asked twice: the first call may have to search again, the second can answer from what was
    // kept.
    EXPECT_EQ(kept.Get(*object), object->GetBehaviour<Part>());
    EXPECT_EQ(kept.Get(*object), object->GetBehaviour<Part>()) << "the kept one, asked again";
  }
  EXPECT_TRUE(askedWhileDying);
  EXPECT_EQ(seenWhileDying, second) << "a behaviour in its destruction is no longer the one found";
}

}  // namespace
}  // namespace ragdash::platform
