/*
 * Adds a small turn each frame: at speed 40, a frame of 0.02 s turns the object by 0.8 degrees.
 */
#include "ui/RotateModel.h"

#include "platform/core/time/FrameTime.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/Transform.h"

namespace ragdash {

void RotateModel::OnFrame() {
  auto& transform = GetTransform();
  transform.SetLocalRotation(transform.LocalRotation() * platform::Quaternion::Euler(0, speed * Time().DeltaTime(), 0));
}

}  // namespace ragdash
