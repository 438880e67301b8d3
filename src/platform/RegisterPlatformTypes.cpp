#include "platform/RegisterPlatformTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace ragdash::platform {

void RegisterPlatformTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Register<TextLabel>("TextLabel");
  registry.Register<Image>("Image");
  registry.Register<Clickable>("Clickable");
}

}  // namespace ragdash::platform
