// Resumable work: C++20 coroutines stepped by the runner on the main thread.
//
// A member function returning `Task` is started with Component::StartTask. It runs at once up
// to its first wait, then resumes in the frame stage its wait belongs to:
//
//   co_await Seconds(0.3f);          game time (scaled), resumed after Update
//   co_await SecondsRealtime(1.0f);  unscaled time
//   co_await NextFrame{};            the next frame's task stage
//   co_await EndOfFrame{};           this frame's end, after every Update, task, tween
//   co_await FixedStep{};            after the next physics step
//   co_await While([&]{ ... });      asked once per frame while true
//   co_await Until([&]{ ... });      asked once per frame until true
//   co_await someWaitCondition;      keepWaiting() asked once per frame
//   co_await OtherTask();            runs the other task and waits for it to end
//
// Predicates and wait conditions are asked when awaited; if they need no wait the task goes
// on at once, otherwise they are next asked in the following frame's task stage.
//
// A task dies with its owner: destroying the component, deactivating its scene object or
// StopTask ends it at its current wait. Its frame is released then, with every local.
//
// A member function of a component is also owned by that component, wherever it runs: started
// on another component, or awaited from another component's task. When its component is
// destroyed or deactivated it ends at its current wait, with every task it awaits; the task
// that awaited it goes on in the next frame's task stage, as after `co_await NextFrame{}` (a
// task of a component already gone is not run at all, and its awaiter goes on the same way).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "gumdrop/engine/Object.h"

namespace gumdrop::engine {

class Component;
class TaskScheduler;
class World;
struct TaskRecord;

enum class WaitKind : uint8_t {
  None,       // running, or ready to run in the next task stage
  GameTime,   // until Clock::time >= wake
  RealTime,   // until Clock::unscaledTime >= wake
  NextFrame,  // next task stage of a later frame
  EndOfFrame,
  FixedStep,
  Poll,   // ask poll(ctx) once per frame, from the frame after the wait began
  Child,  // a nested task runs; resumed by it when it ends
};

struct TaskHandle {
  uint32_t slot = 0;
  uint64_t serial = 0;  // 0: no task
  bool operator==(const TaskHandle&) const = default;
  explicit operator bool() const { return serial != 0; }
};

class Task {
 public:
  struct promise_type {
    TaskRecord* root = nullptr;                        // the top-level record this task runs under
    std::coroutine_handle<promise_type> continuation;  // the awaiting parent, when nested
    Task* awaitedBy = nullptr;   // the parent's Task object holding this one while it runs
    Component* owner = nullptr;  // the component whose member function this is
    bool done = false;
    bool cut = false;  // its owner went while it ran: it ends at its next wait

    promise_type() = default;
    // A member coroutine gets its object first: a component's own tasks know their owner.
    template <class Self, class... Args>
    explicit promise_type(Self& self, Args&&...) {
      if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<Self>>)
        owner = const_cast<Component*>(static_cast<const Component*>(&self));
    }

    // Coroutine frames come from a pool of this thread's, so that starting a task allocates
    // nothing once play has warmed it up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Task get_return_object() {
      return Task{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.promise().done; }
  Handle release() { return std::exchange(h_, {}); }
  /// The component whose member function this task is (null for other functions).
  Component* owner() const { return h_ ? h_.promise().owner : nullptr; }

  // Awaiting a task runs it nested in the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.promise().done; }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  friend class TaskScheduler;
  void Reset();
  Handle h_;
};

/// Base for wait-condition objects: asked once per frame while the task waits on them.
class WaitCondition {
 public:
  virtual ~WaitCondition() = default;
  virtual bool keepWaiting() = 0;
};

namespace detail {
/// Parks the task on a wait. `delay` is the seconds of a timed wait, counted on the clock of the
/// World that runs the task.
void SuspendOn(Task::Handle h, WaitKind kind, double delay, bool (*poll)(void*), void* ctx);
}  // namespace detail

struct Seconds {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    detail::SuspendOn(h, WaitKind::GameTime, seconds, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

struct SecondsRealtime {
  float seconds;
  explicit SecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    detail::SuspendOn(h, WaitKind::RealTime, seconds, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    detail::SuspendOn(h, WaitKind::NextFrame, 0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    detail::SuspendOn(h, WaitKind::EndOfFrame, 0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

struct FixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const {
    detail::SuspendOn(h, WaitKind::FixedStep, 0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Waits while `pred()` is true. The predicate lives in the task's frame: no allocation.
template <class Pred>
struct WhileAwaiter {
  Pred pred;
  bool await_ready() { return !pred(); }
  void await_suspend(Task::Handle h) {
    detail::SuspendOn(h, WaitKind::Poll, 0, &WhileAwaiter::StillWaiting, this);
  }
  void await_resume() const noexcept {}
  static bool StillWaiting(void* self) { return static_cast<WhileAwaiter*>(self)->pred(); }
};

template <class Pred>
struct UntilAwaiter {
  Pred pred;
  bool await_ready() { return pred(); }
  void await_suspend(Task::Handle h) {
    detail::SuspendOn(h, WaitKind::Poll, 0, &UntilAwaiter::StillWaiting, this);
  }
  void await_resume() const noexcept {}
  static bool StillWaiting(void* self) { return !static_cast<UntilAwaiter*>(self)->pred(); }
};

template <class Pred>
WhileAwaiter<Pred> While(Pred pred) {
  return {std::move(pred)};
}
template <class Pred>
UntilAwaiter<Pred> Until(Pred pred) {
  return {std::move(pred)};
}

/// Awaiting a wait-condition object (held by reference: it must outlive the wait).
struct ConditionAwaiter {
  WaitCondition& cond;
  bool await_ready() { return !cond.keepWaiting(); }
  void await_suspend(Task::Handle h) {
    detail::SuspendOn(h, WaitKind::Poll, 0, &ConditionAwaiter::StillWaiting, &cond);
  }
  void await_resume() const noexcept {}
  static bool StillWaiting(void* c) { return static_cast<WaitCondition*>(c)->keepWaiting(); }
};
inline ConditionAwaiter operator co_await(WaitCondition& c) {
  return {c};
}

/// One running top-level task and what it waits for. Nested tasks share their root's record.
struct TaskRecord {
  TaskScheduler* scheduler = nullptr;  // the World's scheduler that runs it
  Task::Handle top;                    // owned: destroying it destroys the nested frames too
  Task::Handle leaf;                   // the innermost task, the one to resume
  Ref<Component> owner;
  Component* ownerRaw = nullptr;  // for fast matching when the owner is being torn down
  WaitKind kind = WaitKind::None;
  double wake = 0;
  bool (*poll)(void*) = nullptr;
  void* pollCtx = nullptr;
  uint64_t waitFrame = 0;  // frame in which the current wait began
  // The registry (by number) and its HandleChanges() when `owner` was last seen alive: while
  // both are the same, it still is.
  uint32_t ownerSeenIn = 0;
  uint64_t ownerSeenAt = 0;
  uint64_t serial = 0;
  uint32_t slot = 0;
  bool running = false;
  bool killed = false;
  bool cutPending = false;  // a nested frame's owner went while it ran
  bool inUse = false;
};

/// Steps every running task. Owned by the World; one per World. Waits read that World's clock.
class TaskScheduler {
 public:
  explicit TaskScheduler(World& world) : world_(world) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  /// Runs the task at once up to its first wait. Returns an empty handle when it ended there.
  TaskHandle Start(Task task, Component* owner);
  void Stop(TaskHandle handle);
  void StopAllOf(const Component* owner);
  bool IsRunning(TaskHandle handle) const;
  size_t RunningCount() const;

  // Frame stages, called by the runner.
  void ResumeFixedStep();
  void ResumeFrame();
  void ResumeEndOfFrame();
  void StopAll();

  uint64_t frame = 0;  // set by the runner before the stages

 private:
  friend void detail::SuspendOn(Task::Handle, WaitKind, double, bool (*)(void*), void*);
  template <class Due>
  void ResumeWhere(Due due);
  void Resume(TaskRecord& rec);
  void Kill(TaskRecord& rec);
  /// Ends a nested frame (and what it awaits); its awaiter goes on next frame.
  void Cut(TaskRecord& rec, Task::Handle frame);
  /// The outermost frame of the record marked `cut`, if any.
  static Task::Handle HighestCut(const TaskRecord& rec);
  void Free(uint32_t slot);
  void Compact();

  World& world_;
  std::vector<std::unique_ptr<TaskRecord>> records_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> pendingFree_;
  std::vector<uint32_t> active_;  // slots in start order
  uint64_t nextSerial_ = 1;
};

}  // namespace gumdrop::engine
