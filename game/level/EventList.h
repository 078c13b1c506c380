// A game event: a list of callbacks that any number of listeners join.
//
// Listeners join with `Subscribe` and leave with the token it returned. Raising is safe when a
// handler leaves (itself or another) or joins while the event is being raised: a listener that
// left is not called again, one that joined is called from the next raise on. Raising with no
// listener does nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::level {

template <class... Args>
class EventList {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Subscribe(Handler handler) {
    Token t = next_++;
    listeners_.push_back({t, std::move(handler), true});
    return t;
  }

  /// Removes a listener; unknown or already removed tokens are ignored.
  void Unsubscribe(Token token) {
    for (auto& l : listeners_)
      if (l.token == token) l.alive = false;
    if (raising_ == 0) Compact();
  }

  void Raise(Args... args) {
    ++raising_;
    // Index loop over the count at the start: listeners joining now wait for the next raise,
    // and the vector may grow (and move) while a handler runs, so no reference is held across
    // calls.
    size_t n = listeners_.size();
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      if (!listeners_[i].alive) continue;
      Handler h = listeners_[i].handler;  // a handler may unsubscribe itself while it runs
      h(args...);
    }
    if (--raising_ == 0) Compact();
  }

  void Clear() {
    if (raising_ == 0) {
      listeners_.clear();
      return;
    }
    for (auto& l : listeners_) l.alive = false;
  }

  size_t ListenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](const Listener& l) { return l.alive; }));
  }

  Token operator+=(Handler handler) { return Subscribe(std::move(handler)); }
  void operator-=(Token token) { Unsubscribe(token); }

 private:
  struct Listener {
    Token token;
    Handler handler;
    bool alive;
  };

  void Compact() {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return !l.alive; }),
                     listeners_.end());
  }

  std::vector<Listener> listeners_;
  Token next_ = 1;
  int raising_ = 0;
};

/// An event whose listeners belong to the World raising it (each game hears its own): reads as
/// an EventList, `OnWin.Subscribe(...)`, `OnWin.Raise()`, `OnDown += ...`.
template <class... Args>
class WorldEvents {
 public:
  using List = EventList<Args...>;
  using Handler = typename List::Handler;
  using Token = typename List::Token;

  /// This World's list.
  List& get() const { return list_.get(); }
  Token Subscribe(Handler handler) { return get().Subscribe(std::move(handler)); }
  void Unsubscribe(Token token) { get().Unsubscribe(token); }
  void Raise(Args... args) { get().Raise(args...); }
  void Clear() { get().Clear(); }
  size_t ListenerCount() const { return get().ListenerCount(); }
  Token operator+=(Handler handler) { return Subscribe(std::move(handler)); }
  void operator-=(Token token) { Unsubscribe(token); }

 private:
  engine::WorldLocal<List> list_;
};

}  // namespace gumdrop::level
