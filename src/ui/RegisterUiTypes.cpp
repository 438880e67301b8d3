/*
 * Enters the UI behaviour types in the global type registry, each under a string name. The types'
 * own Describe functions list the fields and methods they expose; this code only ties name to
 * class.
 */
#include "ui/RegisterUiTypes.h"

#include "platform/core/reflect/TypeRegistry.h"
#include "ui/CameraCrop.h"
#include "ui/LoopAnimator.h"
#include "ui/Movers.h"
#include "ui/PortraitPlacement.h"
#include "ui/RandomAnimation.h"
#include "ui/RotateModel.h"
#include "ui/Spinner.h"
#include "ui/ToonLightDirection.h"
#include "ui/UIButton.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"
#include "ui/UITask.h"

namespace ragdash {

void RegisterUiTypes() {
  auto& registry = platform::TypeRegistry::Global();
  // The name is a separate string, so renaming a class does not change the key it is registered
  // under.
  registry.Register<UIManager>("UIManager");
  registry.Register<UIElement>("UIElement");
  registry.Register<UITask>("UITask");
  registry.Register<UIButton>("UIButton");
  registry.Register<LoopAnimator>("LoopAnimator");
  registry.Register<Movers>("Movers");
  registry.Register<Spinner>("Spinner");
  registry.Register<PortraitPlacement>("PortraitPlacement");
  registry.Register<RotateModel>("RotateModel");
  registry.Register<RandomAnimation>("RandomAnimation");
  registry.Register<ToonLightDirection>("ToonLightDirection");
  registry.Register<CameraCrop>("CameraCrop");
}

}  // namespace ragdash
