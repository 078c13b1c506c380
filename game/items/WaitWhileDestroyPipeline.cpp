/*
 * Hands the items to the pipeline on construction; the completion callback sets a shared flag that
 * keepWaiting reads.
 */
#include "items/WaitWhileDestroyPipeline.h"

#include "gumdrop/engine/Log.h"
#include "items/DestroyingPipeline.h"

namespace gumdrop::items {

WaitWhileDestroyPipeline::WaitWhileDestroyPipeline(const std::vector<items::Item*>& items,
                                                   level::Delays delays) {
  items::DestroyingPipeline* pipeline = items::DestroyingPipeline::THIS;
  if (!pipeline) {
    engine::Log::Warning("Destroying", "no destroying pipeline in the scene; a bunch was dropped");
    *currentDestroyFinished = true;
    return;
  }
  // The lambda holds the flag and not `this`, so a late callback still writes to live memory.
  std::shared_ptr<bool> flag = currentDestroyFinished;
  pipeline->DestroyItems(items, std::move(delays), [flag] { *flag = true; });
}

}  // namespace gumdrop::items
