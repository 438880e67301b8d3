#pragma once

#include <functional>

#include "platform/core/scene/Behaviour.h"

namespace ragdash::test {

// Runs a callback every frame with the frame's number (1 for its first), e.g. inside a real-time
// loop that a test cannot step itself.
class FrameProbe : public platform::Behaviour {
 public:
  std::function<void(int frame)> onFrame;

 protected:
  void OnFrame() override {
    if (onFrame) onFrame(++frames_);
  }

 private:
  int frames_ = 0;
};

}  // namespace ragdash::test
