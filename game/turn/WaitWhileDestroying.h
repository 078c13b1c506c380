// Waits while any item of the current field is being destroyed.
//
// A destruction can get lost (its task ended with its object, or it waits for a fall that never
// ends); the turn must not hang on it. So once the wait is more than a second old, every item
// still marked `destroying` is destroyed again, quietly (no score, with particles).
#pragma once

#include <vector>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "system/RenewableWait.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::turn {

class WaitWhileDestroying : public system::RenewableWait {
 public:
  static constexpr double kRescueSeconds = 1.0;

  WaitWhileDestroying();
  /// The same wait keeping its list in `buffer` (refilled here): a caller that makes one every
  /// frame reuses the buffer's room.
  explicit WaitWhileDestroying(std::vector<engine::Ref<items::Item>>& buffer);
  WaitWhileDestroying(const WaitWhileDestroying&) = delete;
  WaitWhileDestroying& operator=(const WaitWhileDestroying&) = delete;
  bool keepWaiting() override;
  /// A wait made now would not wait at all: no item of the current field is being destroyed.
  /// (Asked without making the list, for a caller that makes one every frame.)
  static bool NothingToWaitFor();
  std::shared_ptr<engine::WaitCondition> Renew() const override {
    return std::make_shared<WaitWhileDestroying>();
  }

 private:
  double Now() const;

  engine::World* world_;  // the game that waits: its clock times the wait
  double startTime_ = 0;
  std::vector<engine::Ref<items::Item>> own_;
  std::vector<engine::Ref<items::Item>>& items_;
};

}  // namespace gumdrop::turn
