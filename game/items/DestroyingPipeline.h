// The destroying pipeline: groups of items queued by swaps, the turn loop and bonus effects are
// destroyed here one group after another, strictly in the order they were queued. A group's
// callback runs only after every one of its items was handed to DestroyItem, and the next group
// starts only after that, so effects that chain (a swap's match, then a bonus combination) never
// interleave.
//
// One pipeline lives in the game scene (`THIS`); a second one removes itself.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"
#include "items/DestroyBunch.h"
#include "level/Delays.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class Item;

class DestroyingPipeline : public engine::Component {
  GUMDROP_COMPONENT(DestroyingPipeline)
 public:
  static inline engine::WorldLocal<DestroyingPipeline*> THIS{nullptr};
  /// Where the squares under a bunch are reported to the level's square goals (the goal object's
  /// CheckSquares). Empty while nothing counts squares.
  static inline engine::WorldLocal<std::function<void(const std::vector<blocks::Square*>&)>>
      checkSquares;

  /// Bunches waiting, oldest first; the front one is being destroyed.
  std::deque<DestroyBunch> pipeline;

  /// Queues `items` as one bunch.
  void DestroyItems(const std::vector<Item*>& items, level::Delays delays,
                    std::function<void()> callback);
  /// Bunches queued and not finished yet.
  size_t Pending() const { return pipeline.size(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task PipelineTask();
};

}  // namespace gumdrop::items
