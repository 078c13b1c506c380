// Waits while any item of the current field is falling. The items are taken when the wait is
// made; an item that arrives later (a refill) starts a pass of its own when it begins to fall.
#pragma once

#include <vector>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::turn {

class WaitWhileFall : public engine::WaitCondition {
 public:
  /// The flag is kept for callers that pass one; it changes nothing.
  explicit WaitWhileFall(bool unused = false);
  /// The same wait keeping its list in `buffer` (refilled here): a caller that makes one every
  /// frame reuses the buffer's room.
  explicit WaitWhileFall(std::vector<engine::Ref<items::Item>>& buffer);
  WaitWhileFall(const WaitWhileFall&) = delete;
  WaitWhileFall& operator=(const WaitWhileFall&) = delete;
  bool keepWaiting() override;
  /// A wait made now would not wait at all: no item of the current field is falling. (Asked
  /// without making the list, for a caller that makes one every frame.)
  static bool NothingToWaitFor();

 private:
  std::vector<engine::Ref<items::Item>> own_;
  std::vector<engine::Ref<items::Item>>& items_;
};

}  // namespace gumdrop::turn
