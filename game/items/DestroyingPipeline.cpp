/*
 * Runs one endless task that works from the front of a queue while DestroyItems adds at the back.
 * For each bunch it reports the squares, waits, hands the items over one by one with the waits
 * around each, waits again, removes the bunch and runs its callback. With an empty queue it looks
 * again at the next fixed step.
 */
#include "items/DestroyingPipeline.h"

#include <memory>

#include "blocks/Square.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "system/DebugSettings.h"
#include "system/RenewableWait.h"

namespace gumdrop::items {

void DestroyingPipeline::Start() {
  if (!THIS) THIS = this;
  if (THIS != this) {
    gameObject()->world()->Destroy(gameObject());
    return;
  }
  StartTask(PipelineTask());
}

void DestroyingPipeline::OnDestroy() {
  // A surplus pipeline removed by Start must not clear the entry of the one in use.
  if (THIS == this) THIS = nullptr;
}

void DestroyingPipeline::DestroyItems(const std::vector<Item*>& items, level::Delays delays,
                                      std::function<void()> callback) {
  const level::LevelState* lm = level::LevelState::THIS;
  const system::DebugSettings* dbg = lm ? lm->debugSettings() : nullptr;
  if (dbg && dbg->DestroyLog) {
    std::string line = "Add to pipeline ";
    for (const Item* it : items)
      if (it) line += it->gameObject()->name + " ";
    engine::Log::Debug("Destroying", line);
  }
  pipeline.emplace_back(items, std::move(callback), std::move(delays));
}

engine::Task DestroyingPipeline::PipelineTask() {
  for (;;) {
    if (pipeline.empty()) {
      co_await engine::FixedStep{};
      continue;
    }
    // The front bunch stays in the queue while it runs, so it counts as pending; it is copied
    // out because callers may queue more (which may move the deque's elements) meanwhile.
    DestroyBunch bunch = pipeline.front();
    // Squares are reported before the first wait and before this loop destroys any of the bunch;
    // an item that reads null or has no square adds nothing.
    if (!bunch.items.empty() && checkSquares) {
      std::vector<blocks::Square*> squares;
      for (const ItemUse& r : bunch.items)
        if (Item* it = r.get(); it && it->square) squares.push_back(it->square->GetSubSquare());
      checkSquares(squares);
    }
    if (std::shared_ptr<engine::WaitCondition> w = bunch.delays.before) co_await *w;
    for (const ItemUse& r : bunch.items) {
      if (bunch.delays.beforeevery) {
        // The same wait serves each item of the bunch, so it is renewed here rather than awaited a
        // second time.
        std::shared_ptr<engine::WaitCondition> w =
            system::RenewableWait::FreshOf(bunch.delays.beforeevery);
        co_await *w;
      }
      if (Item* it = r.get()) {
        it->combinationID = bunch.id;
        it->DestroyItem(true, true, nullptr, false);
      }
      if (bunch.delays.afterevery) {
        std::shared_ptr<engine::WaitCondition> w =
            system::RenewableWait::FreshOf(bunch.delays.afterevery);
        co_await *w;
      }
    }
    if (std::shared_ptr<engine::WaitCondition> w = bunch.delays.after) co_await *w;
    // Removed before the callback runs, so Pending no longer counts this bunch there, and what the
    // callback queues goes behind those already waiting.
    pipeline.pop_front();
    if (bunch.callback) bunch.callback();
  }
}

}  // namespace gumdrop::items
