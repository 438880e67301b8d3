/*
 * Writes the object's negated forward to the global shader vector "_LightDir" each frame, so
 * turning the object redirects the shading.
 */
#include "ui/ToonLightDirection.h"

#include "platform/core/time/Engine.h"
#include "platform/core/scene/Transform.h"
#include "platform/render/ShaderGlobals.h"

namespace ragdash {

void ToonLightDirection::OnFrame() {
  platform::Vector3 forward = GetTransform().Forward();
  platform::ShaderGlobals::Of(GetEngine()).SetVector("_LightDir", {-forward.x, -forward.y, -forward.z, 0});
}

}  // namespace ragdash
