/*
 * Builds a look-only duplicate of an object tree: Make sets up the root in world terms, then
 * CopyChildren walks the source depth first, letting each enabled bounds add its own look to the
 * matching new object.
 */
#include "platform/render/LookCopy.h"

#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/render/RendererBounds.h"

namespace ragdash::platform {

namespace {

void CopyChildren(Scene& scene, const SceneObject& from, SceneObject& to, float opacity) {
  for (RendererBounds* bounds : from.GetBehaviours<RendererBounds>())
    if (bounds->Enabled()) bounds->CopyLookOnto(to, opacity);
  for (std::size_t i = 0; i < from.ChildCount(); ++i) {
    const SceneObject* child = from.Child(i);
    // Skipping an inactive child skips its whole subtree, since the recursion never enters it.
    if (!child || !child->ActiveSelf()) continue;
    SceneObject* copy = scene.CreateObject(child->Name(), &to);
    copy->GetTransform().SetLocalPosition(child->GetTransform().LocalPosition());
    copy->GetTransform().SetLocalRotation(child->GetTransform().LocalRotation());
    copy->GetTransform().SetLocalScale(child->GetTransform().LocalScale());
    CopyChildren(scene, *child, *copy, opacity);
  }
}

}  // namespace

SceneObject* LookCopy::Make(Scene& scene, const SceneObject& source, float opacity, const std::string& name) {
  SceneObject* root = scene.CreateObject(name);
  root->GetTransform().SetPosition(source.GetTransform().Position());
  root->GetTransform().SetRotation(source.GetTransform().Rotation());
  // The new root has no parent to inherit scale from, so it takes the source's world scale as its
  // local one; the children below can then keep their local values.
  root->GetTransform().SetLocalScale(source.GetTransform().LossyScale());
  CopyChildren(scene, source, *root, opacity);
  return root;
}

}  // namespace ragdash::platform
