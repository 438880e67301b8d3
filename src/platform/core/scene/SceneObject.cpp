/*
 * Keeps the tree of scene objects: who owns whom, which objects are active, and how they move and
 * end. A change of activity or parent first updates the tree, then sends the affected behaviours
 * to the engine, which runs their hooks. Destruction has two phases: DestroyNow ends behaviours
 * and children and sets flags, and PurgeDestroyedChildren later frees the memory. Between the two,
 * destroyed entries are still in the lists, so walks over them have to check the flag.
 */
#include "platform/core/scene/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/Engine.h"
#include "platform/core/scene/HookGuard.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/Scene.h"

namespace ragdash::platform {
namespace {

// Relaxed order is enough because the counters guard no other data; readers only compare values.
// An object made and then destroyed through DestroyNow adds two.
std::atomic<std::uint64_t> g_objectsMadeOrDestroyed{0};
std::atomic<std::uint64_t> g_behavioursAdded{0};

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {
  g_objectsMadeOrDestroyed.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t SceneObject::ObjectsMadeOrDestroyed() { return g_objectsMadeOrDestroyed.load(std::memory_order_relaxed); }
std::uint64_t SceneObject::BehavioursAdded() { return g_behavioursAdded.load(std::memory_order_relaxed); }

SceneObject::~SceneObject() {
  // Children and behaviours go with the object; make sure nothing can reach them meanwhile.
  EndLife();
}

Engine& SceneObject::GetEngine() const { return scene_->GetEngine(); }

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_ || o->destroyed_) return false;
  return true;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Leaves out destroyed children awaiting the purge, which ChildCount and Child still include, so
// the two can disagree.
std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> children;
  for (const auto& child : children_)
    if (!child->destroyed_) children.push_back(child.get());
  return children;
}

SceneObject* SceneObject::Find(std::string_view path) const { return FindIn(children_, path); }

// Splits off one name per level: "Body/Arm/Hand" looks for "Body" here, then "Arm/Hand" among its
// children. The first live sibling with the name decides; if the rest is not found below it, a
// later sibling of the same name is not tried.
SceneObject* SceneObject::FindIn(const std::vector<std::unique_ptr<SceneObject>>& objects, std::string_view path) {
  std::string_view head = path;
  std::string_view rest;
  if (auto slash = path.find('/'); slash != std::string_view::npos) {
    head = path.substr(0, slash);
    rest = path.substr(slash + 1);
  }
  for (const auto& object : objects) {
    if (object->destroyed_ || object->name_ != head) continue;
    return rest.empty() ? object.get() : FindIn(object->children_, rest);
  }
  return nullptr;
}

RectTransform& SceneObject::AddRectTransform() {
  if (!rect_) {
    Vector3 local = transform_.localPosition_;
    rect_ = std::make_unique<RectTransform>(*this);
    transform_.Relinked();
    rect_->SetAnchoredPosition({local.x, local.y});
    transform_.Invalidate();
  }
  return *rect_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  // Under an inactive parent both readings are false, so the flag changes but no hook runs until
  // the parent is activated.
  bool was = ActiveInHierarchy();
  activeSelf_ = active;
  bool now = ActiveInHierarchy();
  if (was != now) OnHierarchyActivation(now);
}

void SceneObject::CollectBehaviours(std::vector<Behaviour*>& out, bool activeOnly) {
  // An object whose own flag is off hides its whole subtree, since nothing below it changes state
  // with an ancestor.
  if (activeOnly && !activeSelf_) return;
  for (const auto& b : behaviours_)
    if (!b->destroyed_) out.push_back(b.get());
  for (const auto& child : children_) child->CollectBehaviours(out, activeOnly);
}

void SceneObject::OnHierarchyActivation(bool nowActive) {
  // Only the part of the subtree whose own flags are on changes state.
  std::vector<Behaviour*> affected;
  for (const auto& b : behaviours_)
    if (!b->destroyed_) affected.push_back(b.get());
  for (const auto& child : children_) child->CollectBehaviours(affected, true);
  Engine& engine = GetEngine();
  // A hook may destroy behaviours later in the list, so each is held by a Ref and skipped once
  // that reads empty.
  std::vector<Ref<Behaviour>> refs(affected.begin(), affected.end());
  for (auto& ref : refs) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    if (nowActive) {
      engine.ActivateBehaviour(*b);
    } else {
      engine.DeactivateBehaviour(*b);
    }
  }
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_ || destroyed_) return;
  // Walks up from the new parent; meeting this object there would mean a cycle, in which objects
  // own each other and no scene root reaches them.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::ErrorFormat("Cannot make \"{0}\" a child of its own descendant \"{1}\"", name_, parent->name_);
      return;
    }
  }
  // Placement and activity depend on the ancestors, so they must be read before the link changes.
  Vector3 worldPosition = transform_.Position();
  Quaternion worldRotation = transform_.Rotation();
  Vector3 worldScale = transform_.LossyScale();
  bool wasActive = ActiveInHierarchy();

  std::unique_ptr<SceneObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    // Ownership is moved out before the slot is erased; erasing a slot that still held the pointer
    // would delete this object in the middle of the call.
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = scene_->ReleaseRoot(this);
  }
  parent_ = parent;
  Transform::CountParentChange();
  transform_.Relinked();
  transform_.Invalidate();
  Scene* newScene = parent ? parent->scene_ : scene_;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    newScene->AdoptRoot(std::move(self));
  }
  // Each object stores its own scene pointer, so a move between scenes has to update every
  // descendant, destroyed ones included.
  if (newScene != scene_) {
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->scene_ = newScene;
      for (auto& c : o->children_) stack.push_back(c.get());
    }
  }

  if (keepWorldPlacement) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
    Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3::One();
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3. A parent axis of zero
    // gives 0 instead of an infinite or NaN scale.
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    transform_.SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)});
  }
  // Hooks come last, so they see the final parent, scene and placement. Moving between two active
  // parents runs none.
  bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) OnHierarchyActivation(nowActive);
}

Behaviour* SceneObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour) { return Attach(std::move(behaviour)); }

Behaviour* SceneObject::Attach(std::unique_ptr<Behaviour> behaviour) {
  Behaviour* raw = behaviour.get();
  // The owner is set and the behaviour stored before registration, so that whatever registration
  // starts can already use Object().
  raw->object_ = this;
  behaviours_.push_back(std::move(behaviour));
  g_behavioursAdded.fetch_add(1, std::memory_order_relaxed);
  GetEngine().RegisterBehaviour(*raw);
  return raw;
}

// The header only forward-declares Behaviour, so its templates read the flag through this
// function.
bool SceneObject::IsBehaviourDestroyed(const Behaviour& behaviour) { return behaviour.destroyed_; }

std::vector<Behaviour*> SceneObject::Behaviours() const {
  std::vector<Behaviour*> list;
  for (const auto& b : behaviours_)
    if (!b->destroyed_) list.push_back(b.get());
  return list;
}

void SceneObject::SendMessage(std::string_view method, const Argument& argument) {
  std::vector<Ref<Behaviour>> targets;
  for (const auto& b : behaviours_)
    if (!b->destroyed_) targets.emplace_back(b.get());
  for (auto& target : targets) {
    Behaviour* b = target.Get();
    if (!b) continue;
    // GuardHook takes a C string, and a string_view need not end in a null character. Each target
    // has its own guard, so a throwing method does not keep the others from being called.
    std::string name(method);
    GuardHook(b, name.c_str(), [&] { b->CallMethod(method, argument); });
  }
}

void SceneObject::CallObjectMethod(std::string_view method, const Argument& argument) {
  if (method == "SetActive") {
    const bool* value = std::get_if<bool>(&argument);
    const int* number = std::get_if<int>(&argument);
    // An int counts as true unless it is zero; an argument that is neither bool nor int
    // deactivates the object.
    SetActive(value ? *value : (number ? *number != 0 : false));
    return;
  }
  throw std::runtime_error("scene objects have no method \"" + std::string(method) + "\"");
}

void SceneObject::Destroy() {
  if (destroyed_) return;
  // The recursion goes through DestroyNow, so a whole subtree asks for a single purge here.
  DestroyNow();
  GetEngine().MarkForPurge();
}

// Ends this object's behaviours first, then its children depth first. The object's own flag and
// token change last, so references to it still work while those hooks run.
void SceneObject::DestroyNow() {
  std::vector<Ref<Behaviour>> behaviours;
  for (const auto& b : behaviours_)
    if (!b->destroyed_) behaviours.emplace_back(b.get());
  Engine& engine = GetEngine();
  for (auto& ref : behaviours)
    if (Behaviour* b = ref.Get()) engine.DestroyBehaviour(*b);
  for (auto& child : children_)
    if (!child->destroyed_) child->DestroyNow();
  destroyed_ = true;
  g_objectsMadeOrDestroyed.fetch_add(1, std::memory_order_relaxed);
  EndLife();
}

void SceneObject::PurgeDestroyedChildren() {
  std::erase_if(behaviours_, [](const auto& b) { return b->destroyed_; });
  // Erasing a destroyed child frees its whole subtree with it, so the recursion below visits only
  // the survivors.
  std::erase_if(children_, [](const auto& c) { return c->destroyed_; });
  for (auto& child : children_) child->PurgeDestroyedChildren();
}

}  // namespace ragdash::platform
