/*
 * Waits for the first sublevel change raised after construction, noted in a flag that keepWaiting
 * polls.
 */
#include "system/WaitForSubLevelChange.h"

#include "level/LevelState.h"

namespace gumdrop::system {

WaitForSubLevelChange::WaitForSubLevelChange() {
  // The handler holds the flag itself, not this object, so it never reaches into an ended wait.
  std::shared_ptr<bool> flag = raised_;
  token_ = level::LevelState::OnSublevelChanged.Subscribe([flag] { *flag = true; });
}

WaitForSubLevelChange::~WaitForSubLevelChange() {
  if (token_) level::LevelState::OnSublevelChanged.Unsubscribe(token_);
}

bool WaitForSubLevelChange::keepWaiting() {
  if (!*raised_) return true;
  if (token_) {
    level::LevelState::OnSublevelChanged.Unsubscribe(token_);
    token_ = 0;
  }
  return false;
}

}  // namespace gumdrop::system
