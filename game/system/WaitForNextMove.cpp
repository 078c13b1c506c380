#include "system/WaitForNextMove.h"

#include "core/LevelManager.h"

namespace gumdrop::system {

WaitForNextMove::WaitForNextMove() {
  std::shared_ptr<bool> flag = raised_;
  token_ = core::LevelManager::OnTurnEnd.Subscribe([flag] { *flag = true; });
}

WaitForNextMove::~WaitForNextMove() {
  if (token_) core::LevelManager::OnTurnEnd.Unsubscribe(token_);
}

bool WaitForNextMove::keepWaiting() {
  if (!*raised_) return true;
  if (token_) {
    core::LevelManager::OnTurnEnd.Unsubscribe(token_);
    token_ = 0;
  }
  return false;
}

}  // namespace gumdrop::system
