/*
 * Turns an interface object into a screen point and a tap: AimAt finds the point and whatever
 * would take a press there, and TapAt sends the press and release.
 */
#include "app/InterfaceTap.h"

#include "platform/core/math/Vector3.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/PointerSystem.h"

namespace ragdash::app {

TapAim AimAt(platform::Engine& engine, const platform::SceneObject& target) {
  const platform::RectTransform& rect = *target.GetRectTransform();
  // The rectangle's middle in its own plane, from the pivot, placed by the transform.
  const platform::Vector2 middle = platform::Vector2::Scale(rect.Size(), platform::Vector2{0.5f, 0.5f} - rect.Pivot());
  // A 100 by 40 rectangle with its pivot at (0, 0) passes (50, 20, 0) here; the z that comes back
  // is dropped.
  const platform::Vector3 drawn = target.GetTransform().TransformPoint({middle.x, middle.y, 0});
  TapAim aim;
  aim.at = {drawn.x, drawn.y};
  aim.onTop = platform::PointerSystem::Of(engine).HandlerObjectAt(engine, aim.at);
  return aim;
}

void TapAt(platform::Engine& engine, platform::Vector2 at) {
  auto& pointer = platform::PointerSystem::Of(engine);
  pointer.Press(at);
  pointer.Release(at);
}

}  // namespace ragdash::app
