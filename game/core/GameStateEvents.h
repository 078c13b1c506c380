// A game event: a callback list without arguments that any number of listeners join.
//
// The level controller's thirteen events are of this type. Listeners join with `Subscribe`
// and leave with the token it returned. Raising is safe when a handler leaves (itself or
// another) or joins while the event is being raised: a listener that left is not called again,
// one that joined is called from the next raise on. Raising with no listener does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gumdrop::core {

class GameStateEvents {
 public:
  using Handler = std::function<void()>;
  using Token = uint64_t;

  Token Subscribe(Handler handler);
  /// Removes a listener; unknown or already removed tokens are ignored.
  void Unsubscribe(Token token);
  void Raise();
  void Clear();
  size_t ListenerCount() const;

  Token operator+=(Handler handler) { return Subscribe(std::move(handler)); }
  void operator-=(Token token) { Unsubscribe(token); }

 private:
  struct Listener {
    Token token;
    Handler handler;
    bool alive;
  };
  std::vector<Listener> listeners_;
  Token next_ = 1;
  int raising_ = 0;
};

}  // namespace gumdrop::core
