/*
 * Connects game behaviours to the engine and to the type registry. Enabling, tasks, delayed calls
 * and destruction are passed to the engine reached through the owning object, so they need a
 * behaviour that is already attached. Calls by name look the method up in the registered type.
 * Contact and visibility notifications come in through BehaviourHooks, which runs each hook under
 * GuardHook so that an exception from game code ends only that hook.
 */
#include "platform/core/scene/Behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/time/Engine.h"
#include "platform/core/scene/HookGuard.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/core/time/Task.h"
#include "platform/core/time/TaskRunner.h"

namespace ragdash::platform {

Behaviour::~Behaviour() { EndLife(); }

Transform& Behaviour::GetTransform() const { return object_->GetTransform(); }
Engine& Behaviour::GetEngine() const { return object_->GetEngine(); }
const FrameTime& Behaviour::Time() const { return GetEngine().Time(); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation only the flag is stored; the engine is told of a change only between OnCreate
  // and destruction.
  if (object_ && created_ && !destroyed_) GetEngine().UpdateEnabledState(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

TaskHandle Behaviour::StartTask(Task task) {
  if (destroyed_ || !object_->ActiveInHierarchy()) {
    Log::ErrorFormat("Cannot start a task of {0} on \"{1}\": the object is inactive", TypeName(), object_->Name());
    return {};
  }
  return GetEngine().Tasks().Start(*this, std::move(task));
}

void Behaviour::StopAllTasks() { GetEngine().Tasks().StopOwnedBy(*this); }

void Behaviour::Invoke(std::string method, float delaySeconds) {
  GetEngine().ScheduleCall(*this, std::move(method), delaySeconds);
}

void Behaviour::CancelInvoke() { GetEngine().CancelCalls(*this); }

bool Behaviour::CallMethod(std::string_view method, const Argument& argument) {
  const TypeInfo* info = TypeRegistry::Global().FindFor(*this);
  if (!info) return false;
  const MethodInfo* found = info->FindMethod(method);
  if (!found) return false;
  found->call(*this, argument);
  return true;
}

std::string Behaviour::TypeName() const {
  if (const TypeInfo* info = TypeRegistry::Global().FindFor(*this)) return info->name;
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must be released with std::free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : typeid(*this).name();
}

void Behaviour::Destroy() {
  if (destroyed_) return;
  GetEngine().DestroyBehaviour(*this);
  GetEngine().MarkForPurge();
}

// The created_ test keeps a contact from arriving before OnCreate has run.
void BehaviourHooks::TriggerBegin(Behaviour& behaviour, Collider& other) {
  // Contacts reach behaviours whose own enabled flag is off too: the game relies on it.
  if (behaviour.destroyed_ || !behaviour.created_ || !behaviour.object_->ActiveInHierarchy()) return;
  GuardHook(&behaviour, "OnTriggerBegin", [&] { behaviour.OnTriggerBegin(other); });
}

// Unlike TriggerBegin, this does not ask for an active object. If the kind overrides neither
// visibility hook, the empty base one sets kNoVisibility, which MayHearVisibility then reports.
void BehaviourHooks::Visible(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  GuardHook(&behaviour, "OnVisible", [&] { behaviour.OnVisible(); });
}

void BehaviourHooks::Invisible(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  GuardHook(&behaviour, "OnInvisible", [&] { behaviour.OnInvisible(); });
}

}  // namespace ragdash::platform
