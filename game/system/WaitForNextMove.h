// Waits for the next turn end (OnTurnEnd) raised after its construction. It listens from
// construction and stops listening at the first check after the event, so a finished wait leaves
// nothing subscribed.
#pragma once

#include <memory>

#include "level/GameStateEvents.h"
#include "system/RenewableWait.h"

namespace gumdrop::system {

class WaitForNextMove : public RenewableWait {
 public:
  WaitForNextMove();
  ~WaitForNextMove() override;
  WaitForNextMove(const WaitForNextMove&) = delete;
  WaitForNextMove& operator=(const WaitForNextMove&) = delete;

  bool keepWaiting() override;
  std::shared_ptr<engine::WaitCondition> Renew() const override {
    return std::make_shared<WaitForNextMove>();
  }

 private:
  // Shared with the subscription, which may be raised after a moved-from or ended wait.
  std::shared_ptr<bool> raised_ = std::make_shared<bool>(false);
  level::GameStateEvents::Token token_ = 0;
};

}  // namespace gumdrop::system
