// Waits until every object of a list is gone (destroyed, or given back as a destroyed handle).
#pragma once

#include <vector>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::system {

class WaitForListNull : public engine::WaitCondition {
 public:
  explicit WaitForListNull(std::vector<engine::Ref<engine::Object>> list);
  bool keepWaiting() override;

 private:
  std::vector<engine::Ref<engine::Object>> list_;
};

}  // namespace gumdrop::system
