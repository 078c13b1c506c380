#include "gumdrop/engine/Task.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {
// A wait within a stage never resumes in the same stage; waits are due from the next one.
constexpr double kTimeEpsilon = 1e-6;

// Freed coroutine frames kept for reuse, by size class (multiples of kFrameGrain bytes). The
// pool is the thread's: a frame may be freed on another thread than the one that made it (a
// World stepped elsewhere), and then simply joins that thread's pool. Larger frames, and
// frames freed while the thread is ending, go straight to the heap.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;  // up to 2 KiB
constexpr std::size_t kFramesKeptPerClass = 512;

class FramePool {
 public:
  ~FramePool() {
    for (std::size_t c = 0; c < kFrameClasses; ++c)
      for (void* p : free_[c]) {
        Unpoison(p, c * kFrameGrain);
        ::operator delete(p);
      }
    gone_ = true;
  }
  static std::size_t ClassOf(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
  void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c < kFrameClasses && !free_[c].empty()) {
      void* p = free_[c].back();
      free_[c].pop_back();
      Unpoison(p, c * kFrameGrain);
      return p;
    }
    // Always a whole class's worth, so that the frame can serve any size of its class later.
    return ::operator new(c < kFrameClasses ? c * kFrameGrain : size);
  }
  void Give(void* p, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kFrameClasses || free_[c].size() >= kFramesKeptPerClass) {
      ::operator delete(p);
      return;
    }
    if (free_[c].capacity() == 0) {
      try {
        free_[c].reserve(kFramesKeptPerClass);  // once: giving back never allocates after
      } catch (...) {
        ::operator delete(p);
        return;
      }
    }
    Poison(p, c * kFrameGrain);
    free_[c].push_back(p);
  }
  static bool Gone() { return gone_; }

 private:
  // Under AddressSanitizer a frame waiting in the pool is poisoned, so a use after its task
  // ended is still caught.
  static void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(p, n);
#endif
  }
  static void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(p, n);
#endif
  }
  std::vector<void*> free_[kFrameClasses];
  static inline thread_local constinit bool gone_ = false;
};

FramePool& Frames() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace

void* Task::promise_type::operator new(std::size_t size) {
  if (FramePool::Gone()) return ::operator new(size);
  return Frames().Take(size);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (FramePool::Gone()) {
    ::operator delete(frame);
    return;
  }
  Frames().Give(frame, size);
}

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  p.done = true;
  if (p.continuation) {
    // Hand control straight back to the awaiting parent, in the same frame.
    if (p.root) {
      p.root->leaf = p.continuation;
      p.root->kind = WaitKind::None;
    }
    return p.continuation;
  }
  return std::noop_coroutine();
}

namespace {

// Why a component's task can't run now, or "" when it can.
std::string WhyNotRunnable(const Component* owner) {
  if (!owner) return "";
  if (!owner->IsAlive()) return "its component is destroyed";
  if (!owner->gameObject()->activeInHierarchy())
    return "its object \"" + owner->gameObject()->name + "\" is inactive";
  return "";
}

}  // namespace

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
  promise_type& child = h_.promise();
  TaskRecord* root = parent.promise().root;
  if (root) {
    if (std::string why = WhyNotRunnable(child.owner); !why.empty()) {
      // Not run at all; the awaiting task goes on next frame, as when the owner goes mid-wait.
      Log::Warning("Tasks", "an awaited task is not run: " + why);
      detail::SuspendOn(parent, WaitKind::NextFrame, 0, nullptr, nullptr);
      return std::noop_coroutine();
    }
  }
  if (child.owner && (!root || child.owner != root->ownerRaw))
    child.owner->taskOfItsOwnInOthers_ = true;
  child.continuation = parent;
  child.awaitedBy = this;
  child.root = root;
  if (root) {
    root->leaf = h_;
    root->kind = WaitKind::Child;
  }
  return h_;
}

void Task::Reset() {
  if (h_) {
    h_.destroy();
    h_ = {};
  }
}

namespace detail {

void SuspendOn(Task::Handle h, WaitKind kind, double delay, bool (*poll)(void*), void* ctx) {
  TaskRecord* rec = h.promise().root;
  if (!rec) return;  // a task never started: nothing will resume it
  const World& w = rec->scheduler->world_;
  rec->leaf = h;
  rec->kind = kind;
  rec->wake = kind == WaitKind::GameTime   ? w.clock.time + delay
              : kind == WaitKind::RealTime ? w.clock.unscaledTime + delay
                                           : 0;
  rec->poll = poll;
  rec->pollCtx = ctx;
  rec->waitFrame = w.clock.frameCount;
  if (kind == WaitKind::EndOfFrame && w.InEndOfFrameStage()) rec->waitFrame += 1;
  if (kind == WaitKind::FixedStep) rec->waitFrame = w.FixedStepCount();
}

}  // namespace detail

TaskScheduler::~TaskScheduler() {
  StopAll();
}

TaskHandle TaskScheduler::Start(Task task, Component* owner) {
  if (!task.valid()) return {};
  if (owner && !owner->gameObject()->activeInHierarchy()) {
    Log::Warning("Tasks", "a task can't be started on the inactive object \"" +
                              owner->gameObject()->name + "\"");
    return {};
  }
  if (Component* of = task.owner(); of && of != owner) {
    if (std::string why = WhyNotRunnable(of); !why.empty()) {
      Log::Warning("Tasks", "a task can't be started: " + why);
      return {};
    }
  }
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.push_back(std::make_unique<TaskRecord>());
  }
  TaskRecord& rec = *records_[slot];
  rec = TaskRecord{};
  rec.scheduler = this;
  rec.slot = slot;
  rec.inUse = true;
  rec.serial = nextSerial_++;
  rec.top = task.release();
  rec.leaf = rec.top;
  rec.owner = owner;
  rec.ownerRaw = owner;
  rec.top.promise().root = &rec;
  if (owner) ++owner->tasksStartedOnIt_;
  if (Component* of = rec.top.promise().owner; of && of != owner) of->taskOfItsOwnInOthers_ = true;
  active_.push_back(slot);
  TaskHandle handle{slot, rec.serial};
  Resume(rec);
  return handle;
}

void TaskScheduler::Resume(TaskRecord& rec) {
  rec.running = true;
  rec.kind = WaitKind::None;
  rec.leaf.resume();
  rec.running = false;
  if (rec.killed || rec.top.promise().done) {
    Free(rec.slot);
    return;
  }
  if (rec.cutPending) {
    rec.cutPending = false;
    // A frame whose owner went while it ran ends at this wait (unless it already ended).
    if (Task::Handle cut = HighestCut(rec)) {
      if (cut == rec.top)
        Free(rec.slot);
      else
        Cut(rec, cut);
    }
  }
}

Task::Handle TaskScheduler::HighestCut(const TaskRecord& rec) {
  Task::Handle found;
  for (Task::Handle f = rec.leaf; f; f = f.promise().continuation)
    if (f.promise().cut) found = f;
  return found;
}

void TaskScheduler::Cut(TaskRecord& rec, Task::Handle frame) {
  if (rec.running) {
    frame.promise().cut = true;
    rec.cutPending = true;
    return;
  }
  Task::Handle parent = frame.promise().continuation;
  // The parent's Task object lets go first, so the frame is destroyed exactly once.
  if (Task* holder = frame.promise().awaitedBy) holder->h_ = {};
  frame.destroy();  // with every task it awaits
  rec.leaf = parent;
  rec.kind = WaitKind::NextFrame;
  rec.poll = nullptr;
  rec.pollCtx = nullptr;
  rec.waitFrame = world_.clock.frameCount;
}

void TaskScheduler::Free(uint32_t slot) {
  TaskRecord& rec = *records_[slot];
  if (!rec.inUse) return;
  rec.inUse = false;
  Task::Handle top = std::exchange(rec.top, {});
  rec.leaf = {};
  // Counted down only through a live handle; an owner gone without telling us keeps its count,
  // which only makes stopping its tasks look through them all.
  if (Component* o = rec.owner.get(); o && o == rec.ownerRaw && o->tasksStartedOnIt_ > 0)
    --o->tasksStartedOnIt_;
  rec.owner.Reset();
  rec.ownerRaw = nullptr;
  pendingFree_.push_back(slot);
  if (top) top.destroy();  // destroys nested frames through their Task objects
}

void TaskScheduler::Kill(TaskRecord& rec) {
  if (!rec.inUse) return;
  if (rec.running) {
    rec.killed = true;  // freed when it reaches its next wait
    return;
  }
  Free(rec.slot);
}

void TaskScheduler::Stop(TaskHandle handle) {
  if (!handle || handle.slot >= records_.size()) return;
  TaskRecord& rec = *records_[handle.slot];
  if (rec.inUse && rec.serial == handle.serial) Kill(rec);
}

void TaskScheduler::StopAllOf(const Component* owner) {
  // Most components never run a task: nothing to look through.
  if (owner && owner->tasksStartedOnIt_ == 0 && !owner->taskOfItsOwnInOthers_) return;
  for (uint32_t slot : active_) {
    TaskRecord& rec = *records_[slot];
    if (!rec.inUse || rec.killed) continue;
    if (rec.ownerRaw == owner) {
      Kill(rec);
      continue;
    }
    // Frames of this component inside another component's task: the outermost one goes, with
    // everything it awaits.
    Task::Handle outermost;
    for (Task::Handle f = rec.leaf; f; f = f.promise().continuation)
      if (f.promise().owner == owner) outermost = f;
    if (!outermost) continue;
    if (outermost == rec.top)
      Kill(rec);
    else
      Cut(rec, outermost);
  }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  if (!handle || handle.slot >= records_.size()) return false;
  const TaskRecord& rec = *records_[handle.slot];
  return rec.inUse && !rec.killed && rec.serial == handle.serial;
}

size_t TaskScheduler::RunningCount() const {
  size_t n = 0;
  for (uint32_t slot : active_)
    if (records_[slot]->inUse && !records_[slot]->killed) ++n;
  return n;
}

template <class Due>
void TaskScheduler::ResumeWhere(Due due) {
  size_t count = active_.size();  // tasks started during this stage already ran their first part
  for (size_t i = 0; i < count; ++i) {
    TaskRecord& rec = *records_[active_[i]];
    if (!rec.inUse || rec.running || rec.killed) continue;
    if (rec.ownerRaw) {
      const ObjectRegistry& reg = ObjectRegistry::Current();
      if (rec.ownerSeenIn != reg.serial() || rec.ownerSeenAt != reg.HandleChanges()) {
        if (!rec.owner) {  // owner gone without telling us
          Free(active_[i]);
          continue;
        }
        rec.ownerSeenIn = reg.serial();
        rec.ownerSeenAt = reg.HandleChanges();
      }
    }
    if (due(rec)) Resume(rec);
  }
  Compact();
}

void TaskScheduler::Compact() {
  // Drop finished records from the start-order list, then let their slots be reused. Slots are
  // never reused before this, so a slot appears at most once in the list. No allocation. A
  // record stops being in use only by Free, which lists its slot: with none listed since the
  // last time, every record in the list is still in use.
  if (pendingFree_.empty()) return;
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [&](uint32_t s) { return !records_[s]->inUse; }),
                active_.end());
  free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
  pendingFree_.clear();
}

void TaskScheduler::ResumeFixedStep() {
  uint64_t step = world_.FixedStepCount();
  ResumeWhere([&](TaskRecord& r) { return r.kind == WaitKind::FixedStep && r.waitFrame < step; });
}

void TaskScheduler::ResumeFrame() {
  const Clock& c = world_.clock;
  uint64_t f = c.frameCount;
  ResumeWhere([&](TaskRecord& r) {
    if (r.waitFrame >= f) return false;
    switch (r.kind) {
      case WaitKind::GameTime:
        return c.time + kTimeEpsilon >= r.wake;
      case WaitKind::RealTime:
        return c.unscaledTime + kTimeEpsilon >= r.wake;
      case WaitKind::NextFrame:
        return true;
      case WaitKind::Poll:
        return !r.poll(r.pollCtx);
      default:
        return false;
    }
  });
}

void TaskScheduler::ResumeEndOfFrame() {
  uint64_t f = world_.clock.frameCount;
  ResumeWhere([&](TaskRecord& r) { return r.kind == WaitKind::EndOfFrame && r.waitFrame <= f; });
}

void TaskScheduler::StopAll() {
  for (uint32_t s = 0; s < records_.size(); ++s)
    if (records_[s]->inUse) {
      records_[s]->running = false;
      Free(s);
    }
  Compact();
}

}  // namespace gumdrop::engine
