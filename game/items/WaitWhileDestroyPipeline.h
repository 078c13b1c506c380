// Queues a group of items in the destroying pipeline and waits until the pipeline has finished
// that group (its callback ran). Without a pipeline in the scene nothing would ever finish the
// group, so the wait then ends at once and says so in the log.
#pragma once

#include <memory>
#include <vector>

#include "gumdrop/engine/Task.h"
#include "level/Delays.h"

namespace gumdrop::items {

class Item;

class WaitWhileDestroyPipeline : public engine::WaitCondition {
 public:
  WaitWhileDestroyPipeline(const std::vector<items::Item*>& items, level::Delays delays);
  bool keepWaiting() override { return !*currentDestroyFinished; }

 private:
  // Shared with the bunch's callback: the bunch may finish after this wait is gone.
  std::shared_ptr<bool> currentDestroyFinished = std::make_shared<bool>(false);
};

}  // namespace gumdrop::items
