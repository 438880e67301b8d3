#pragma once

#include "platform/ui/PointerHandler.h"

namespace ragdash {

// An on-screen input button: pointer down and up, plus entering and leaving its pressed input.
class IInputButton : public platform::PointerHandler {
 public:
  virtual void RegisterInput() = 0;
  virtual void UnregisterInput() = 0;
};

}  // namespace ragdash
