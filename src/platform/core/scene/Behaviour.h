#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/reflect/Argument.h"
#include "platform/core/time/FrameTime.h"
#include "platform/core/scene/Lived.h"

namespace ragdash::platform {

// Declared only: nearly every source includes this header, and most of them need neither the
// coroutine machinery nor the transform's maths.
class Collider;
class Engine;
class SceneObject;
class Task;
class TaskHandle;
class Transform;
template <typename T>
class TypeBuilder;  // a behaviour's Describe takes one; defined in the sources that describe

// Game code attached to a scene object. The engine calls the hooks at fixed moments:
// OnCreate when the object is first active (before any first-frame hook of a newly loaded scene),
// OnEnabled/OnDisabled with the enabled-and-active state, OnFirstFrame before the first OnFrame,
// then every frame OnPhysicsStep (fixed 0.02 s steps), OnFrame and OnLateFrame; OnVisible and
// OnInvisible from the visibility system.
class Behaviour : public Lived {
 public:
  Behaviour() = default;
  ~Behaviour() override;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;
  const FrameTime& Time() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // From the start of its destruction on (its OnDestroyed hook runs after), as GetBehaviour sees it.
  bool IsDestroyed() const { return destroyed_; }

  // Resumable tasks owned by this behaviour. Starting one runs it up to its first wait. Tasks stop
  // when the behaviour is destroyed or its object deactivated, not when it is disabled.
  TaskHandle StartTask(Task task);
  void StopAllTasks();

  // Calls a registered method after `delaySeconds` of scaled time.
  void Invoke(std::string method, float delaySeconds);
  void CancelInvoke();

  // Calls a method this behaviour's type registered; false when it has none of that name.
  bool CallMethod(std::string_view method, const Argument& argument = {});
  // The registered type name, else the C++ class name.
  std::string TypeName() const;

  // Removes only this behaviour.
  void Destroy();

 protected:
  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnTriggerBegin(Collider& /*other*/) {}
  virtual void OnDestroyed() {}
  // Engine kinds keep themselves in a registry here: called with true just before OnEnabled and
  // with false just before OnDisabled.
  virtual void OnRegistration(bool /*joined*/) {}

 private:
  friend class SceneObject;
  friend class Engine;
  friend class BehaviourHooks;

  // The per-frame hooks; a kind overrides those it needs, at any access. These empty ones mark
  // the behaviour, so that the engine stops calling a hook its kind does not have; they are
  // private so that no override can reach one and be taken for empty.
  enum UnusedHook : std::uint8_t { kNoFrame = 1, kNoLateFrame = 2, kNoPhysicsStep = 4, kNoVisibility = 8 };
  virtual void OnFrame() { unusedHooks_ |= kNoFrame; }
  virtual void OnLateFrame() { unusedHooks_ |= kNoLateFrame; }
  virtual void OnPhysicsStep() { unusedHooks_ |= kNoPhysicsStep; }
  // The visibility notifications, the same way: a kind that hears them overrides both, and one
  // that has neither is found out at its first notification (where nothing is drawn, the
  // visibility system then stops testing its object).
  virtual void OnVisible() { unusedHooks_ |= kNoVisibility; }
  virtual void OnInvisible() { unusedHooks_ |= kNoVisibility; }

  SceneObject* object_ = nullptr;
  std::uint8_t unusedHooks_ = 0;
  bool enabled_ = true;
  bool created_ = false;        // OnCreate has run
  bool started_ = false;        // OnFirstFrame has run
  bool firstFrameQueued_ = false;
  bool enabledHookState_ = false;  // last OnEnabled/OnDisabled sent
  bool destroyed_ = false;
};

// Lets engine systems (physics, visibility) deliver notifications without befriending every class.
class BehaviourHooks {
 public:
  static void TriggerBegin(Behaviour& behaviour, Collider& other);
  static void Visible(Behaviour& behaviour);
  static void Invisible(Behaviour& behaviour);
  // False once a notification found that the behaviour's kind has no visibility hooks.
  static bool MayHearVisibility(const Behaviour& behaviour) { return !(behaviour.unusedHooks_ & Behaviour::kNoVisibility); }
};

}  // namespace ragdash::platform
