/*
 * Calls the build function inside one engine batch and carries its root object out through a
 * captured variable to return it.
 */
#include "support/CodeTemplate.h"

#include "platform/core/time/Engine.h"
#include "platform/core/scene/Scene.h"

namespace ragdash::test {

platform::SceneObject* CodeTemplate::Instantiate(platform::Scene& scene, platform::SceneObject* parent) const {
  platform::SceneObject* root = nullptr;
  scene.GetEngine().BuildBatch([&] { root = build_(scene, parent); });
  return root;
}

}  // namespace ragdash::test
