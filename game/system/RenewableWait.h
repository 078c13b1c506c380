// A wait condition that can make a fresh one of its own kind. The destroying pipeline waits for
// a new condition before and after every item of a bunch; a condition that counts from its
// construction (time, events) must start over each time, so the pipeline asks for a fresh copy
// rather than waiting on the one it was given again.
#pragma once

#include <memory>

#include "gumdrop/engine/Task.h"

namespace gumdrop::system {

class RenewableWait : public engine::WaitCondition {
 public:
  /// A new condition of the same kind, made as if constructed with no arguments.
  virtual std::shared_ptr<engine::WaitCondition> Renew() const = 0;

  /// A fresh condition of the kind of `c`; a condition that can't renew itself is waited on
  /// again as it is.
  static std::shared_ptr<engine::WaitCondition> FreshOf(
      const std::shared_ptr<engine::WaitCondition>& c) {
    if (const auto* r = dynamic_cast<const RenewableWait*>(c.get())) return r->Renew();
    return c;
  }
};

}  // namespace gumdrop::system
