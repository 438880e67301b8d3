#pragma once

#include <memory>
#include <vector>

#include "platform/core/time/Task.h"

namespace ragdash::platform {

class Behaviour;

// Runs every started task of an engine: resumes those whose wait is over once per frame.
class TaskRunner {
 public:
  TaskRunner() = default;
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  TaskHandle Start(Behaviour& owner, Task task);
  // Starts `child` for the same owner as `parent`; used by co_await on a Task.
  std::shared_ptr<TaskState> StartChild(TaskState& parent, Task::Handle child);
  void ResumeReady(long frame);
  void StopOwnedBy(const Behaviour& owner);
  void Stop(const std::shared_ptr<TaskState>& state);
  std::size_t Count() const;

 private:
  std::shared_ptr<TaskState> Launch(Behaviour* owner, std::weak_ptr<void> watch, Task::Handle handle);
  // Runs the task up to its next wait; false once it has ended.
  bool Step(const std::shared_ptr<TaskState>& state);
  void Finish(TaskState& state);
  void Compact();

  std::vector<std::shared_ptr<TaskState>> tasks_;
  int resuming_ = 0;
};

}  // namespace ragdash::platform
