#pragma once

#include <exception>
#include <string>

namespace ragdash::platform {

class Behaviour;
class SceneObject;

// Logs an exception that escaped game code as an error line naming the object and behaviour.
void LogEscapedException(const Behaviour* behaviour, const char* where, const std::exception_ptr& error);
void LogEscapedException(const SceneObject* object, const char* where, const std::exception_ptr& error);

// Runs `body`; an exception that escapes it is logged and ends only this call.
template <typename Owner, typename F>
bool GuardHook(const Owner* owner, const char* where, F&& body) {
  try {
    body();
    return true;
  } catch (...) {
    LogEscapedException(owner, where, std::current_exception());
    return false;
  }
}

}  // namespace ragdash::platform
