/*
 * Owns the root objects of a scene and hands them over when SceneObject::SetParent moves one in or
 * out of the top level. Destruction has two steps: objects are first marked destroyed, then
 * purged, so lookups in between skip the marked ones.
 */
#include "platform/core/scene/Scene.h"

#include <algorithm>

namespace ragdash::platform {

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  if (parent) {
    // A child joins its parent's scene, which need not be this one.
    auto object = std::make_unique<SceneObject>(parent->GetScene(), std::move(name));
    SceneObject* raw = object.get();
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
    return raw;
  }
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  roots_.push_back(std::move(object));
  return raw;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> roots;
  for (const auto& root : roots_)
    if (!root->IsDestroyed()) roots.push_back(root.get());
  return roots;
}

SceneObject* Scene::Find(std::string_view path) const { return SceneObject::FindIn(roots_, path); }

void Scene::AdoptRoot(std::unique_ptr<SceneObject> object) { roots_.push_back(std::move(object)); }

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == object; });
  if (it == roots_.end()) return nullptr;
  // Moved out before the erase, which would otherwise delete the object.
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::DestroyAll() {
  // Roots() gives a copy, so hooks that add or move roots don't disturb this loop.
  for (SceneObject* root : Roots()) root->DestroyNow();
  PurgeDestroyed();
}

void Scene::PurgeDestroyed() {
  // A destroyed root takes its whole subtree with it; the surviving roots are searched for
  // destroyed parts deeper down.
  std::erase_if(roots_, [](const auto& r) { return r->IsDestroyed(); });
  for (auto& root : roots_) root->PurgeDestroyedChildren();
}

}  // namespace ragdash::platform
