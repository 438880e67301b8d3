#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

class Engine;

// A loaded scene: a name and the root objects it owns.
class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Engine& GetEngine() const { return engine_; }

  // A new object at the top level, or under `parent`.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  std::vector<SceneObject*> Roots() const;
  // Calls `visit` with each root Roots() would list, without making the list (for every frame).
  template <typename F>
  void ForEachRoot(F&& visit) const {
    for (const auto& root : roots_)
      if (!root->IsDestroyed()) visit(*root);
  }
  // A root by name, or a path of names separated by '/'.
  SceneObject* Find(std::string_view path) const;

  // Every behaviour of type T in the scene, depth first in scene order.
  template <typename T>
  std::vector<T*> FindBehaviours(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& root : roots_) {
      if (root->IsDestroyed()) continue;
      for (T* b : root->GetBehavioursInChildren<T>(includeInactive)) found.push_back(b);
    }
    return found;
  }

 private:
  friend class SceneObject;
  friend class Engine;
  void AdoptRoot(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> ReleaseRoot(SceneObject* object);
  void DestroyAll();
  void PurgeDestroyed();

  Engine& engine_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace ragdash::platform
