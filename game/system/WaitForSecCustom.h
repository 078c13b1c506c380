// The "after" wait a swap gives its bunch: it holds nothing up. It keeps a number of seconds
// for callers that want one, which stays 0 for the swap.
#pragma once

#include "system/RenewableWait.h"

namespace gumdrop::system {

class WaitForSecCustom : public RenewableWait {
 public:
  float s = 0;
  bool keepWaiting() override { return false; }
  std::shared_ptr<engine::WaitCondition> Renew() const override {
    return std::make_shared<WaitForSecCustom>();
  }
};

}  // namespace gumdrop::system
