#pragma once

#include <memory>
#include <utility>

namespace ragdash::platform {

class TaskRunner;
struct TaskState;

// A started task, for stopping it or asking whether it still runs.
class TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(std::weak_ptr<TaskState> state, TaskRunner* runner) : state_(std::move(state)), runner_(runner) {}
  bool IsRunning() const;
  void Stop();

 private:
  std::weak_ptr<TaskState> state_;
  TaskRunner* runner_ = nullptr;
};

}  // namespace ragdash::platform
