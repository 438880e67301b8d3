/*
 * Collects authored calls and code listeners, and runs them all from one Invoke: calls first, then
 * listeners, each group in the order added. Every call runs through GuardHook, and weakly held
 * targets are looked up only when their turn comes.
 */
#include "platform/core/time/CallbackList.h"

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/HookGuard.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

void CallbackList::AddCall(Behaviour* target, std::string method, Argument argument) {
  calls_.push_back({Ref<Behaviour>(target), {}, std::move(method), std::move(argument)});
}

void CallbackList::AddObjectCall(SceneObject* object, std::string method, Argument argument) {
  calls_.push_back({{}, Ref<SceneObject>(object), std::move(method), std::move(argument)});
}

void CallbackList::AddListener(std::function<void()> listener) {
  // Wrapped to drop the argument, so both kinds of listener share one list and one order.
  listeners_.push_back([listener = std::move(listener)](const Argument&) { listener(); });
}

void CallbackList::AddListener(std::function<void(const Argument&)> listener) {
  listeners_.push_back(std::move(listener));
}

void CallbackList::Invoke(const Argument& dynamic) const {
  // Copies: a call may add to or clear this list.
  auto calls = calls_;
  auto listeners = listeners_;
  for (const auto& call : calls) {
    // A constant stored with the call wins: one authored with 5 passes 5 even when a slider
    // invokes with 0.3.
    const Argument& argument = std::holds_alternative<std::monostate>(call.argument) ? dynamic : call.argument;
    if (Behaviour* target = call.target.Get()) {
      GuardHook(target, call.method.c_str(), [&] { target->CallMethod(call.method, argument); });
    } else if (SceneObject* object = call.object.Get()) {
      GuardHook(object, call.method.c_str(), [&] { object->CallObjectMethod(call.method, argument); });
    }
  }
  for (const auto& listener : listeners) {
    // A listener has no behaviour to name, hence the typed null.
    GuardHook(static_cast<Behaviour*>(nullptr), "listener", [&] { listener(dynamic); });
  }
}

}  // namespace ragdash::platform
