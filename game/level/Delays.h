// The waits a bunch of items destroyed together carries: before the bunch, before and after
// each item, and after the bunch. Each is a wait condition asked once per frame, or empty.
// Shared pointers, because a record is copied into the pipeline while the caller may still
// hold the same condition.
#pragma once

#include <memory>

#include "gumdrop/engine/Task.h"

namespace gumdrop::level {

struct Delays {
  std::shared_ptr<engine::WaitCondition> before;
  std::shared_ptr<engine::WaitCondition> beforeevery;
  std::shared_ptr<engine::WaitCondition> afterevery;
  std::shared_ptr<engine::WaitCondition> after;
};

}  // namespace gumdrop::level
