#pragma once

#include "platform/core/time/Coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/time/AsyncOperation.h"
#include "platform/core/time/TaskHandle.h"

namespace ragdash::platform {

class Behaviour;
class FrameTime;
struct TaskState;

// What a waiting task waits for, checked once a frame: a span of one of the frame clocks, held
// as plain numbers (a task waits like this many times a second, and a callable holding the clock,
// the start and the span would not fit std::function's own storage), or any condition.
class WaitCondition {
 public:
  enum class Clock { Game, Real };

  WaitCondition() = default;
  WaitCondition(std::nullptr_t) {}
  template <typename F>
    requires(std::is_invocable_r_v<bool, F&> && !std::is_same_v<std::decay_t<F>, WaitCondition> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  WaitCondition(F&& condition) : condition_(std::forward<F>(condition)) {
    if (condition_) kind_ = Kind::Condition;
  }
  // `seconds` of `clock` from its reading now.
  static WaitCondition Seconds(const FrameTime& time, Clock clock, float seconds);

  explicit operator bool() const { return kind_ != Kind::None; }
  bool operator()() const;

 private:
  enum class Kind { None, GameSeconds, RealSeconds, Condition };

  Kind kind_ = Kind::None;
  std::function<bool()> condition_;
  const FrameTime* time_ = nullptr;
  double start_ = 0;
  float seconds_ = 0;
};

// A resumable task: a C++20 coroutine returning Task that waits with co_await on the waits below
// (or on another Task, which then runs as a child and is waited for). Start it with
// Behaviour::StartTask; it belongs to that behaviour.
class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    WaitCondition ready;  // the current wait; empty when not waiting
    long waitFrame = -1;          // frame the wait began in: it never ends in that frame
    std::exception_ptr error;
    TaskState* state = nullptr;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // co_await on a task: runs it as a child of the awaiting task and resumes when it ends.
  struct ChildAwaiter {
    Handle child;
    std::shared_ptr<TaskState> childState;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release(), nullptr}; }

 private:
  explicit Task(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// Awaitable that records a wait condition in the awaiting task.
struct WaitAwaiter {
  WaitCondition ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle handle);
  void await_resume() const noexcept {}
};

// Seconds of scaled game time: stops while the time scale is 0.
WaitAwaiter WaitSeconds(float seconds);
// Seconds of real time: goes on while the game is paused.
WaitAwaiter WaitRealSeconds(float seconds);
WaitAwaiter NextFrame();
// Checked once per frame, from the next frame on.
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitFor(std::shared_ptr<const AsyncOperation> operation);

struct TaskState {
  Task::Handle handle;
  Behaviour* owner = nullptr;
  std::weak_ptr<void> ownerWatch;
  bool running = false;
  bool stopRequested = false;
  bool done = false;
  std::vector<std::weak_ptr<TaskState>> children;
};

}  // namespace ragdash::platform
