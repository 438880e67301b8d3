/*
 * Builds tweens on a scene object's transform out of a getter and a setter, and hands them to the
 * current engine to play. The lambdas hold the transform by raw pointer, while the object itself
 * is passed along as the watched target that ends the tween. Each factory returns a tween that is
 * already playing, so ease, delay or loops should be set on the result before the next frame moves
 * it.
 */
#include "platform/core/tween/Tweens.h"

#include "platform/core/time/Engine.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform::Tweens {

void Play(const TweenPtr& tween) { Engine::Current().PlayTween(tween); }

std::shared_ptr<PropertyTween<Vector3>> Scale(SceneObject& object, Vector3 to, float duration) {
  Transform* t = &object.GetTransform();
  return Value<Vector3>(
      object, [t] { return t->LocalScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, to, duration);
}

std::shared_ptr<PropertyTween<Vector3>> Scale(SceneObject& object, float to, float duration) {
  // The one number is used on all three axes: 2 means (2, 2, 2), whatever the object's proportions
  // were.
  return Scale(object, Vector3{to, to, to}, duration);
}

std::shared_ptr<PropertyTween<Vector3>> Move(SceneObject& object, Vector3 to, float duration) {
  Transform* t = &object.GetTransform();
  return Value<Vector3>(
      object, [t] { return t->Position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to, duration);
}

std::shared_ptr<PropertyTween<Vector3>> LocalMove(SceneObject& object, Vector3 to, float duration) {
  Transform* t = &object.GetTransform();
  return Value<Vector3>(
      object, [t] { return t->LocalPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, to,
      duration);
}

std::shared_ptr<PropertyTween<Vector2>> AnchorPos(SceneObject& object, Vector2 to, float duration) {
  RectTransform* rect = object.GetRectTransform();
  // An object without a rectangle transform is given one right here, before the tween has moved,
  // so that the lambdas have something to point at.
  if (!rect) rect = &object.AddRectTransform();
  return Value<Vector2>(
      object, [rect] { return rect->AnchoredPosition(); }, [rect](const Vector2& v) { rect->SetAnchoredPosition(v); },
      to, duration);
}

std::shared_ptr<EulerRotationTween> Rotate(SceneObject& object, Vector3 eulerDegrees, float duration) {
  Transform* t = &object.GetTransform();
  auto tween = std::make_shared<EulerRotationTween>(
      object.Watch(), [t] { return t->EulerAngles(); }, [t](const Vector3& v) { t->SetEulerAngles(v); },
      eulerDegrees, duration);
  // This tween is not made through Value, which would have started it, so it needs its own Play or
  // it would never be updated.
  Play(tween);
  return tween;
}

std::shared_ptr<EulerRotationTween> LocalRotate(SceneObject& object, Vector3 eulerDegrees, float duration) {
  Transform* t = &object.GetTransform();
  auto tween = std::make_shared<EulerRotationTween>(
      object.Watch(), [t] { return t->LocalEulerAngles(); }, [t](const Vector3& v) { t->SetLocalEulerAngles(v); },
      eulerDegrees, duration);
  Play(tween);
  return tween;
}

std::shared_ptr<Sequence> NewSequence() {
  // It starts out with zero length, so tweens must be appended before the runner next reaches it.
  auto sequence = std::make_shared<Sequence>();
  Play(sequence);
  return sequence;
}

}  // namespace ragdash::platform::Tweens
