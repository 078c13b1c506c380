#include "items/GameBlocker.h"

#include <algorithm>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"
#include "level/LevelState.h"

namespace gumdrop::items {

void GameBlocker::Start() {
  if (level::LevelState* lm = level::LevelState::THIS) lm->_stopFall.emplace_back(this);
  StartTask(Expire());
}

engine::Task GameBlocker::Expire() {
  co_await engine::Seconds(maxSeconds);
  engine::Log::Warning("Falling", "a fall hold on \"" + gameObject()->name + "\" ran out after " +
                                      std::to_string(maxSeconds) + " s; falling goes on");
  if (engine::World* w = gameObject()->world()) w->Destroy(this);
}

void GameBlocker::OnDisable() {
  // A blocker belongs to one use of its object: a pooled item must not carry it into its next life.
  if (engine::World* w = gameObject()->world()) w->Destroy(this);
}

void GameBlocker::OnDestroy() {
  level::LevelState* lm = level::LevelState::THIS;
  if (!lm) return;
  std::erase_if(lm->_stopFall,
                [this](const engine::Ref<engine::Object>& r) { return r.get() == this || !r; });
}

}  // namespace gumdrop::items
