/*
 * Turns an exception caught by GuardHook into one error line, adding the object's name, and for a
 * behaviour its type, only while the owner is alive, since the failing code may already have
 * destroyed it.
 */
#include "platform/core/scene/HookGuard.h"

#include "platform/core/scene/Behaviour.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {
namespace {

// An exception_ptr can't be inspected directly, so it is thrown again here to reach its text;
// anything not derived from std::exception gets a fixed wording.
std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

void LogEscapedException(const Behaviour* behaviour, const char* where, const std::exception_ptr& error) {
  if (behaviour && behaviour->IsAlive()) {
    Log::ErrorFormat("Exception in {0} of {1} on \"{2}\": {3}", where, behaviour->TypeName(),
                     behaviour->Object().Name(), Describe(error));
  } else {
    Log::ErrorFormat("Exception in {0}: {1}", where, Describe(error));
  }
}

void LogEscapedException(const SceneObject* object, const char* where, const std::exception_ptr& error) {
  if (object && object->IsAlive()) {
    Log::ErrorFormat("Exception in {0} on \"{1}\": {2}", where, object->Name(), Describe(error));
  } else {
    Log::ErrorFormat("Exception in {0}: {1}", where, Describe(error));
  }
}

}  // namespace ragdash::platform
