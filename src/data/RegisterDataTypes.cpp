/*
 * Enters the data layer's two behaviours in the global type registry, each under its class name.
 */
#include "data/RegisterDataTypes.h"

#include "data/MoneyDisplayText.h"
#include "data/MoneyManager.h"
#include "platform/core/reflect/TypeRegistry.h"

namespace ragdash {

void RegisterDataTypes() {
  auto& registry = platform::TypeRegistry::Global();
  registry.Register<MoneyManager>("MoneyManager");
  registry.Register<MoneyDisplayText>("MoneyDisplayText");
}

}  // namespace ragdash
