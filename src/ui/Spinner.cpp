/*
 * Adds a small turn to the object's local rotation each frame, scaled by frame time so that the
 * speed does not depend on the frame rate.
 */
#include "ui/Spinner.h"

#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/FrameTime.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/scene/Transform.h"

namespace ragdash {

void Spinner::Describe(platform::TypeBuilder<Spinner>& t) {
  t.Field("rotationSpeed", &Spinner::rotationSpeed).Field("rotationAxis", &Spinner::rotationAxis);
}

void Spinner::OnFrame() {
  auto& transform = GetTransform();
  // Speed 10 and a 0.02 s frame give 2 degrees.
  float degrees = rotationSpeed * 10 * Time().DeltaTime();
  transform.SetLocalRotation(transform.LocalRotation() * platform::Quaternion::AngleAxis(degrees, rotationAxis));
}

}  // namespace ragdash
