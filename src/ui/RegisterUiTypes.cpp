#include "ui/RegisterUiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "ui/UIElement.h"
#include "ui/UIManager.h"
#include "ui/UITask.h"

namespace ragdash {

void RegisterUiTypes() {
  auto& registry = platform::TypeRegistry::Global();
  registry.Register<UIManager>("UIManager");
  registry.Register<UIElement>("UIElement");
  registry.Register<UITask>("UITask");
}

}  // namespace ragdash
