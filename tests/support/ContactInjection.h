#pragma once

namespace ragdash::platform {
class Collider;
class SceneObject;
}  // namespace ragdash::platform

namespace ragdash::test {

// Delivers a trigger contact as the physics world does: every behaviour on `triggerObject`
// hears OnTriggerBegin(other). No physics world is needed.
void InjectTriggerContact(platform::SceneObject& triggerObject, platform::Collider& other);

// Delivers a visibility change to every behaviour on `object`, as the visibility system does.
// Objects with RendererBounds under an installed visibility system are tested again each frame;
// inject on objects without them.
void InjectVisibility(platform::SceneObject& object, bool visible);

}  // namespace ragdash::test
