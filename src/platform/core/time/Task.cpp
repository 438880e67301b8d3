/*
 * Implements the waits a task can co_await and the handles that own or stop it. Suspending stores
 * a condition and a frame number in the coroutine's promise; TaskRunner::ResumeReady later tests
 * them and resumes the task. Waits find their clock and runner through Engine::Current().
 */
#include "platform/core/time/Task.h"

#include "platform/core/time/Engine.h"
#include "platform/core/time/TaskRunner.h"

namespace ragdash::platform {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    // The coroutine frame held so far has this object as its sole owner, so it must go before the
    // handle is overwritten.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// Starts the child at once and returns false, letting the parent run on, if the child ended
// without waiting. A child that threw also counts as ended: its error is logged by the runner and
// not passed to the parent.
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
  // -1 matches no frame, so this wait may end in the frame it began in.
  parent.promise().waitFrame = -1;
  return true;
}

void WaitAwaiter::await_suspend(Task::Handle handle) {
  handle.promise().ready = std::move(ready);
  // ResumeReady skips a wait begun in the frame it is given, which is why the always-true
  // condition of NextFrame still waits.
  handle.promise().waitFrame = Engine::Current().Time().FrameCount();
}

WaitCondition WaitCondition::Seconds(const FrameTime& time, Clock clock, float seconds) {
  WaitCondition wait;
  wait.kind_ = clock == Clock::Game ? Kind::GameSeconds : Kind::RealSeconds;
  // Only the address is kept, so the clock must outlive the wait.
  wait.time_ = &time;
  wait.start_ = clock == Clock::Game ? time.Time() : time.RealTimeSinceStartup();
  wait.seconds_ = seconds;
  return wait;
}

bool WaitCondition::operator()() const {
  switch (kind_) {
    case Kind::None:
      break;
    case Kind::GameSeconds:
      // A 0.5 s wait begun at 2.0 is over at 2.4999995, within the tolerance.
      return time_->Time() - start_ + FrameTime::kTimeEpsilon >= seconds_;
    case Kind::RealSeconds:
      return time_->RealTimeSinceStartup() - start_ + FrameTime::kTimeEpsilon >= seconds_;
    case Kind::Condition:
      return condition_();
  }
  throw std::bad_function_call();
}

WaitAwaiter WaitSeconds(float seconds) {
  return {WaitCondition::Seconds(Engine::Current().Time(), WaitCondition::Clock::Game, seconds)};
}

WaitAwaiter WaitRealSeconds(float seconds) {
  return {WaitCondition::Seconds(Engine::Current().Time(), WaitCondition::Clock::Real, seconds)};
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
