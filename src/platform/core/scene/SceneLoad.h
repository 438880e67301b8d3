#pragma once

#include <string>

#include "platform/core/time/AsyncOperation.h"

namespace ragdash::platform {

// The handle of an asynchronous scene load. Done once the new scene has replaced the old one
// (or the load failed, and the old scene stays).
class SceneLoad : public AsyncOperation {
 public:
  explicit SceneLoad(std::string sceneName) : sceneName_(std::move(sceneName)) {}
  bool IsDone() const override { return done_; }
  bool Failed() const { return failed_; }
  float Progress() const { return done_ ? 1.0f : 0.0f; }
  const std::string& SceneName() const { return sceneName_; }

 private:
  friend class Engine;
  std::string sceneName_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace ragdash::platform
