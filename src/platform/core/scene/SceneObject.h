#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect/Argument.h"
#include "platform/core/scene/Lived.h"
#include "platform/core/scene/RectTransform.h"
#include "platform/core/scene/Transform.h"

namespace ragdash::platform {

class Behaviour;
class Engine;
class Scene;

// An entity of a scene: name, tag, physics layer, active flag, transform, parent, children and
// behaviours. The scene owns its root objects; an object owns its children and behaviours.
class SceneObject : public Lived {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) {
    layer_ = layer;
    Transform::CountSceneChange();
  }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Activation runs the creation and enable hooks of behaviours that become active;
  // deactivation runs disable hooks and stops their tasks.
  void SetActive(bool active);

  Scene& GetScene() const { return *scene_; }
  Engine& GetEngine() const;
  SceneObject* Parent() const { return parent_; }
  SceneObject* Root();
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(std::size_t index) const { return children_[index].get(); }
  std::vector<SceneObject*> Children() const;
  // The direct child with that name, or a path of names separated by '/'.
  SceneObject* Find(std::string_view path) const;
  // Moves under `parent` (nullptr: to the scene's top level, or to another scene's top level
  // when `scene` differs). Keeps the world placement unless told otherwise.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  bool IsDestroyed() const { return destroyed_; }
  // Counts every object made or destroyed in any scene, so that a list derived from the objects
  // below one (with Transform::SceneChanges for their placements) can tell that none came or went.
  static std::uint64_t ObjectsMadeOrDestroyed();
  // Counts every behaviour added to any object: an object that had no behaviour of a kind still
  // has none while this stays the same.
  static std::uint64_t BehavioursAdded();

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  RectTransform* GetRectTransform() { return rect_.get(); }
  const RectTransform* GetRectTransform() const { return rect_.get(); }
  RectTransform& AddRectTransform();

  template <typename T, typename... Args>
  T* AddBehaviour(Args&&... args) {
    auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = behaviour.get();
    Attach(std::move(behaviour));
    return raw;
  }
  // Adds a behaviour created elsewhere (by the type registry, say).
  Behaviour* AddBehaviour(std::unique_ptr<Behaviour> behaviour);

  template <typename T>
  T* GetBehaviour() const {
    for (const auto& b : behaviours_)
      if (auto* typed = dynamic_cast<T*>(b.get()); typed && !IsBehaviourDestroyed(*b)) return typed;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetBehaviours() const {
    std::vector<T*> found;
    for (const auto& b : behaviours_)
      if (auto* typed = dynamic_cast<T*>(b.get()); typed && !IsBehaviourDestroyed(*b)) found.push_back(typed);
    return found;
  }
  // This object and its descendants, depth first; inactive ones only when asked for.
  template <typename T>
  std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  // The same, appended to a list the caller keeps (for walks made again and again).
  template <typename T>
  void CollectBehavioursInChildren(std::vector<T*>& found, bool includeInactive = false) const {
    CollectInChildren<T>(found, includeInactive);
  }
  template <typename T>
  T* GetBehaviourInChildren(bool includeInactive = false) const {
    auto found = GetBehavioursInChildren<T>(includeInactive);
    return found.empty() ? nullptr : found.front();
  }
  std::vector<Behaviour*> Behaviours() const;
  // Calls `visit` with each behaviour not destroyed, in order, without making a list (the
  // renderer walks the interface with it every frame).
  template <typename F>
  void ForEachBehaviour(F&& visit) const {
    for (const auto& b : behaviours_)
      if (!IsBehaviourDestroyed(*b)) visit(*b);
  }

  // Calls the method of that name on every behaviour of this object that registered one.
  void SendMessage(std::string_view method, const Argument& argument = {});
  // Methods of the object itself that callback lists can name ("SetActive").
  void CallObjectMethod(std::string_view method, const Argument& argument);

  // Ends the object and its children at once (references to them read empty, hooks run);
  // the memory goes at the end of the frame.
  void Destroy();

 private:
  friend class Scene;
  friend class Engine;
  friend class Behaviour;

  Behaviour* Attach(std::unique_ptr<Behaviour> behaviour);
  // The walk of Find, from a list of siblings (an object's children, a scene's roots).
  static SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& objects, std::string_view path);
  static bool IsBehaviourDestroyed(const Behaviour& behaviour);
  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    CollectBelow<T>(found, includeInactive);
  }
  // The walk of CollectInChildren below an object known to be active (or when that does not matter).
  template <typename T>
  void CollectBelow(std::vector<T*>& found, bool includeInactive) const {
    for (const auto& b : behaviours_)
      if (auto* typed = dynamic_cast<T*>(b.get()); typed && !IsBehaviourDestroyed(*b)) found.push_back(typed);
    for (const auto& child : children_)
      if (includeInactive || (child->activeSelf_ && !child->destroyed_)) child->CollectBelow<T>(found, includeInactive);
  }
  void OnHierarchyActivation(bool nowActive);
  void DestroyNow();
  void PurgeDestroyedChildren();
  void CollectBehaviours(std::vector<Behaviour*>& out, bool activeOnly);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  Transform transform_;
  std::unique_ptr<RectTransform> rect_;
};

}  // namespace ragdash::platform
