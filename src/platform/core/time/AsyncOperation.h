#pragma once

namespace ragdash::platform {

// Something that finishes in a later frame (a scene load, a web request). Tasks can wait for it.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
};

}  // namespace ragdash::platform
