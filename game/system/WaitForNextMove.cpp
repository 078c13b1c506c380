/*
 * Subscribes on construction a handler that sets a shared flag, which keepWaiting polls.
 */
#include "system/WaitForNextMove.h"

#include "level/LevelState.h"

namespace gumdrop::system {

WaitForNextMove::WaitForNextMove() {
  std::shared_ptr<bool> flag = raised_;
  token_ = level::LevelState::OnTurnEnd.Subscribe([flag] { *flag = true; });
}

WaitForNextMove::~WaitForNextMove() {
  if (token_) level::LevelState::OnTurnEnd.Unsubscribe(token_);
}

bool WaitForNextMove::keepWaiting() {
  if (!*raised_) return true;
  if (token_) {
    level::LevelState::OnTurnEnd.Unsubscribe(token_);
    // Zero marks the subscription as dropped, so the destructor does not unsubscribe a second
    // time.
    token_ = 0;
  }
  return false;
}

}  // namespace gumdrop::system
