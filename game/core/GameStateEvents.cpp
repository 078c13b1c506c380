#include "core/GameStateEvents.h"

#include <algorithm>

namespace gumdrop::core {

GameStateEvents::Token GameStateEvents::Subscribe(Handler handler) {
  Token t = next_++;
  listeners_.push_back({t, std::move(handler), true});
  return t;
}

void GameStateEvents::Unsubscribe(Token token) {
  for (auto& l : listeners_)
    if (l.token == token) l.alive = false;
  if (raising_ == 0)
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return !l.alive; }),
                     listeners_.end());
}

void GameStateEvents::Raise() {
  ++raising_;
  // Index loop over the count at the start: listeners joining now wait for the next raise, and
  // the vector may grow (and move) while a handler runs, so no reference is held across calls.
  size_t n = listeners_.size();
  for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
    if (!listeners_[i].alive) continue;
    Handler h = listeners_[i].handler;  // a handler may unsubscribe itself while it runs
    h();
  }
  if (--raising_ == 0)
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return !l.alive; }),
                     listeners_.end());
}

void GameStateEvents::Clear() {
  if (raising_ == 0) {
    listeners_.clear();
    return;
  }
  for (auto& l : listeners_) l.alive = false;
}

size_t GameStateEvents::ListenerCount() const {
  return static_cast<size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.alive; }));
}

}  // namespace gumdrop::core
