// Waits while the fly-to-goal pictures that were in flight when the wait was made still exist.
#pragma once

#include <vector>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "system/RenewableWait.h"

namespace gumdrop::blocks {
class AnimateItems;
}

namespace gumdrop::turn {

class WaitWhileCollect : public system::RenewableWait {
 public:
  WaitWhileCollect();
  bool keepWaiting() override;
  std::shared_ptr<engine::WaitCondition> Renew() const override {
    return std::make_shared<WaitWhileCollect>();
  }

 private:
  std::vector<engine::Ref<blocks::AnimateItems>> flights_;
};

}  // namespace gumdrop::turn
