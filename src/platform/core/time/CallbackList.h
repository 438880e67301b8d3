#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/reflect/Argument.h"
#include "platform/core/scene/Ref.h"

namespace ragdash::platform {

class Behaviour;
class SceneObject;

// An ordered list of calls invoked together: authored calls (a target, a method name from the
// type registry, an optional constant argument), then the listeners added in code. A call whose
// target is gone is skipped; a call that throws is logged and the rest still run.
class CallbackList {
 public:
  struct Call {
    Ref<Behaviour> target;      // a behaviour's registered method...
    Ref<SceneObject> object;    // ...or, with no behaviour, the object's own "SetActive"
    std::string method;
    Argument argument;          // monostate: pass the invoke's own argument through
  };

  void AddCall(Behaviour* target, std::string method, Argument argument = {});
  void AddObjectCall(SceneObject* object, std::string method, Argument argument = {});
  void AddListener(std::function<void()> listener);
  void AddListener(std::function<void(const Argument&)> listener);
  void RemoveAllListeners() { listeners_.clear(); }

  // `dynamic` is the value an invoking control passes (a slider's value, say).
  void Invoke(const Argument& dynamic = {}) const;

  const std::vector<Call>& Calls() const { return calls_; }
  std::size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<Call> calls_;
  std::vector<std::function<void(const Argument&)>> listeners_;
};

}  // namespace ragdash::platform
