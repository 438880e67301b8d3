/*
 * Enters the hub and its button in the global type registry under the strings that scene files
 * use.
 */
#include "input/hub/RegisterInputTypes.h"

#include "input/hub/MtButton.h"
#include "input/hub/MtInput.h"
#include "platform/core/reflect/TypeRegistry.h"

namespace ragdash {

void RegisterInputTypes() {
  auto& registry = platform::TypeRegistry::Global();
  registry.Register<MtInput>("MtInput");
  registry.Register<MtButton>("MtButton");
}

}  // namespace ragdash
