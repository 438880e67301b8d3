#pragma once

#include <functional>
#include <memory>

#include "platform/core/math/Color.h"
#include "platform/core/scene/Lived.h"
#include "platform/core/tween/PropertyTween.h"
#include "platform/core/tween/Sequence.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

class SceneObject;

// Factories for the tweens the game uses. Each starts playing on the current engine at once
// (its first move is in the next frame). Defaults: ease-out quadratic, scaled time.
namespace Tweens {

std::shared_ptr<PropertyTween<Vector3>> Scale(SceneObject& object, Vector3 to, float duration);
std::shared_ptr<PropertyTween<Vector3>> Scale(SceneObject& object, float to, float duration);
std::shared_ptr<PropertyTween<Vector3>> Move(SceneObject& object, Vector3 to, float duration);
std::shared_ptr<PropertyTween<Vector3>> LocalMove(SceneObject& object, Vector3 to, float duration);
// The anchored position of the object's rectangle transform.
std::shared_ptr<PropertyTween<Vector2>> AnchorPos(SceneObject& object, Vector2 to, float duration);
std::shared_ptr<EulerRotationTween> Rotate(SceneObject& object, Vector3 eulerDegrees, float duration);
std::shared_ptr<EulerRotationTween> LocalRotate(SceneObject& object, Vector3 eulerDegrees, float duration);

// Any value of a target: the tween ends when the target is destroyed.
template <typename V>
std::shared_ptr<PropertyTween<V>> Value(const Lived& target, std::function<V()> get,
                                         std::function<void(const V&)> set, V to, float duration);

std::shared_ptr<Sequence> NewSequence();

// Starts a tween made by hand on the current engine.
void Play(const TweenPtr& tween);

template <typename V>
std::shared_ptr<PropertyTween<V>> Value(const Lived& target, std::function<V()> get,
                                         std::function<void(const V&)> set, V to, float duration) {
  auto tween = std::make_shared<PropertyTween<V>>(target.Watch(), std::move(get), std::move(set), to, duration);
  Play(tween);
  return tween;
}

}  // namespace Tweens
}  // namespace ragdash::platform
