#include "gumdrop/engine/Cast.h"

#include <new>
#include <vector>

namespace gumdrop::engine::detail {

namespace {

constexpr uint32_t kFirstSlots = 16;

// Every table of this thread that holds slots, so that they go when the thread ends. A check
// made after that (a destructor of another thread-local value) finds an empty table and asks
// dynamic_cast.
class ThreadTables {
 public:
  ~ThreadTables() {
    gone_ = true;
    for (CastTable* t : tables_) {
      delete[] t->slots;
      *t = CastTable{};
    }
  }
  void Keep(CastTable* t) { tables_.push_back(t); }
  static bool Gone() { return gone_; }

 private:
  std::vector<CastTable*> tables_;
  static inline thread_local constinit bool gone_ = false;
};

ThreadTables& Tables() {
  thread_local ThreadTables tables;
  return tables;
}

void Put(CastAnswer* slots, uint32_t mask, const void* vtable, std::ptrdiff_t delta) {
  uint32_t i = CastSlotOf(vtable, mask);
  while (slots[i].vtable) i = (i + 1) & mask;
  slots[i] = {vtable, delta};
}

}  // namespace

void RememberCast(CastTable& table, const void* vtable, std::ptrdiff_t delta) noexcept {
  if (ThreadTables::Gone()) return;
  const uint32_t count = table.slots ? table.mask + 1 : 0;
  if ((table.used + 1) * 2 > count) {
    const uint32_t grown = count ? count * 2 : kFirstSlots;
    auto* slots = new (std::nothrow) CastAnswer[grown];
    if (!slots) return;
    if (!table.slots) {
      try {
        Tables().Keep(&table);
      } catch (...) {
        delete[] slots;
        return;
      }
    }
    for (uint32_t i = 0; i < count; ++i)
      if (table.slots[i].vtable) Put(slots, grown - 1, table.slots[i].vtable, table.slots[i].delta);
    delete[] table.slots;
    table.slots = slots;
    table.mask = grown - 1;
  }
  Put(table.slots, table.mask, vtable, delta);
  ++table.used;
}

}  // namespace gumdrop::engine::detail
