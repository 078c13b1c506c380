// Which World a thread is working for at this moment.
//
// Every piece of state of a game lives in its World: the object registry, the values of the
// game's single instances (WorldLocal), the services. Code that runs for a World (its frame,
// hooks, tasks, a Scope opened by a tool or test) finds them through this thread's context,
// which World::Step and the other World entry points set for their duration and then restore.
//
// A thread with no World at hand (a tool checking files, a loader tested alone) works in a
// context of its own: a registry and a table of values that belong to that thread alone.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace gumdrop::engine {

class World;
class ObjectRegistry;

namespace detail {

/// The values of one World's WorldLocals, by the index each WorldLocal was given.
class LocalSlots {
 public:
  LocalSlots() = default;
  ~LocalSlots() { Clear(); }
  LocalSlots(const LocalSlots&) = delete;
  LocalSlots& operator=(const LocalSlots&) = delete;

  void* Find(size_t index) const { return index < values_.size() ? values_[index] : nullptr; }
  /// Takes ownership of a value made for `index`.
  void Put(size_t index, void* value, void (*destroy)(void*));
  /// Destroys every value, the newest first. A value's destructor may read other values (or
  /// make one again): that one is destroyed in turn.
  void Clear();

 private:
  struct Owned {
    void* value;
    void (*destroy)(void*);
    size_t index;
  };
  std::vector<void*> values_;
  std::vector<Owned> owned_;  // in the order made
};

struct Context {
  World* world = nullptr;
  ObjectRegistry* registry = nullptr;
  LocalSlots* locals = nullptr;
};

// Constant-initialised and trivially destructible, so a read is a plain thread-local load.
inline thread_local constinit Context t_context{};

/// This thread's own registry and values, used while no World is current on it.
ObjectRegistry& DetachedRegistry();
LocalSlots& DetachedLocals();

inline LocalSlots& CurrentLocals() {
  LocalSlots* s = t_context.locals;
  return s ? *s : DetachedLocals();
}

/// Makes a World current on this thread (or none, for a null world) and returns what was.
Context Enter(World* world);
inline void Leave(const Context& saved) {
  t_context = saved;
}

/// Enter for the length of a scope.
class Entered {
 public:
  explicit Entered(World* world) : saved_(Enter(world)) {}
  ~Entered() { Leave(saved_); }
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

 private:
  Context saved_;
};

}  // namespace detail
}  // namespace gumdrop::engine
