/*
 * Keeps the started tasks and drives each from one wait to the next. Start and StartChild run a
 * task at once up to its first wait; after that ResumeReady tests its condition and steps it
 * again. Ending goes through Finish, which destroys the coroutine but leaves the state in the
 * list, marked done, until Compact erases it.
 */
#include "platform/core/time/TaskRunner.h"

#include <algorithm>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/HookGuard.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash::platform {

TaskRunner::~TaskRunner() {
  for (auto& state : tasks_)
    if (!state->done && state->handle) state->handle.destroy();
}

std::shared_ptr<TaskState> TaskRunner::Launch(Behaviour* owner, std::weak_ptr<void> watch, Task::Handle handle) {
  auto state = std::make_shared<TaskState>();
  state->handle = handle;
  state->owner = owner;
  state->ownerWatch = std::move(watch);
  handle.promise().state = state.get();
  tasks_.push_back(state);
  return state;
}

TaskHandle TaskRunner::Start(Behaviour& owner, Task task) {
  Task::Handle handle = task.Release();
  if (!handle) return {};
  auto state = Launch(&owner, owner.Watch(), handle);
  Step(state);
  return TaskHandle(state, this);
}

std::shared_ptr<TaskState> TaskRunner::StartChild(TaskState& parent, Task::Handle child) {
  auto state = Launch(parent.owner, parent.ownerWatch, child);
  parent.children.push_back(state);
  Step(state);
  return state;
}

bool TaskRunner::Step(const std::shared_ptr<TaskState>& state) {
  state->running = true;
  // Counts nested resumes, since a task body may start further tasks. Compact holds off while it
  // is above zero, as erasing would shift the indices of a loop still running.
  ++resuming_;
  state->handle.resume();
  --resuming_;
  state->running = false;
  auto& promise = state->handle.promise();
  if (promise.error) {
    // The raw owner pointer may dangle once the watch has expired, so it is used only while the
    // watch holds.
    const Behaviour* owner = state->ownerWatch.expired() ? nullptr : state->owner;
    LogEscapedException(owner, "task", promise.error);
    Finish(*state);
    return false;
  }
  if (state->handle.done() || state->stopRequested) {
    Finish(*state);
    return false;
  }
  return true;
}

// Marks the task done and clears the handle before destroying the frame, so that destructors of
// the coroutine's locals may call back into Stop without a second destroy. Children still alive
// are stopped first.
void TaskRunner::Finish(TaskState& state) {
  if (state.done) return;
  state.done = true;
  for (auto& weakChild : state.children)
    if (auto child = weakChild.lock()) Stop(child);
  if (state.handle) {
    Task::Handle handle = state.handle;
    state.handle = {};
    handle.destroy();
  }
}

// A running coroutine cannot be destroyed from inside its own body, so the request is only noted
// and Step acts on it after the resume returns.
void TaskRunner::Stop(const std::shared_ptr<TaskState>& state) {
  if (!state || state->done) return;
  if (state->running) {
    state->stopRequested = true;  // ends when it next waits
    return;
  }
  Finish(*state);
}

void TaskRunner::StopOwnedBy(const Behaviour& owner) {
  std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, not a reference: stopping or stepping can append tasks and reallocate the list.
    // Tasks added meanwhile lie beyond `count` and are left out of this pass.
    auto state = tasks_[i];
    if (state->owner == &owner && !state->done) Stop(state);
  }
}

void TaskRunner::ResumeReady(long frame) {
  std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto state = tasks_[i];
    if (state->done || state->running) continue;
    // An inactive object ends its tasks for good rather than pausing them. The watch is tested
    // first because it guards the owner pointer.
    if (state->ownerWatch.expired() || !state->owner->Object().ActiveInHierarchy()) {
      Finish(*state);
      continue;
    }
    auto& promise = state->handle.promise();
    if (!promise.ready || promise.waitFrame == frame) continue;
    bool ready = false;
    if (!GuardHook(state->owner, "task wait", [&] { ready = promise.ready(); })) {
      Finish(*state);
      continue;
    }
    if (!ready) continue;
    // Cleared before the step, because the resumed body records its next wait in this same field.
    promise.ready = nullptr;
    Step(state);
  }
  Compact();
}

void TaskRunner::Compact() {
  if (resuming_ > 0) return;
  std::erase_if(tasks_, [](const auto& state) { return state->done; });
}

std::size_t TaskRunner::Count() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& s) { return !s->done; }));
}

}  // namespace ragdash::platform
