#include "platform/core/time/Task.h"

#include "platform/core/time/Engine.h"
#include "platform/core/time/TaskRunner.h"

namespace ragdash::platform {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

bool Task::ChildAwaiter::await_suspend(Handle parent) {
  TaskState* parentState = parent.promise().state;
  if (!parentState || !child) return false;
  childState = Engine::Current().Tasks().StartChild(*parentState, child);
  if (!childState || childState->done) return false;  // ended at once: carry on
  std::weak_ptr<TaskState> watch = childState;
  parent.promise().ready = [watch] {
    auto state = watch.lock();
    return !state || state->done;
  };
  parent.promise().waitFrame = -1;
  return true;
}

void WaitAwaiter::await_suspend(Task::Handle handle) {
  handle.promise().ready = std::move(ready);
  handle.promise().waitFrame = Engine::Current().Time().FrameCount();
}

WaitAwaiter WaitSeconds(float seconds) {
  const FrameTime* time = &Engine::Current().Time();
  double start = time->Time();
  return {[time, start, seconds] { return time->Time() - start + FrameTime::kTimeEpsilon >= seconds; }};
}

WaitAwaiter WaitRealSeconds(float seconds) {
  const FrameTime* time = &Engine::Current().Time();
  double start = time->RealTimeSinceStartup();
  return {[time, start, seconds] { return time->RealTimeSinceStartup() - start + FrameTime::kTimeEpsilon >= seconds; }};
}

WaitAwaiter NextFrame() {
  return {[] { return true; }};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

WaitAwaiter WaitFor(std::shared_ptr<const AsyncOperation> operation) {
  return {[operation] { return !operation || operation->IsDone(); }};
}

bool TaskHandle::IsRunning() const {
  auto state = state_.lock();
  return state && !state->done;
}

void TaskHandle::Stop() {
  if (auto state = state_.lock(); state && runner_) runner_->Stop(state);
}

}  // namespace ragdash::platform
