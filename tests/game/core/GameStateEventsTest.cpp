/*
 * Checks that a set of listeners may be changed by its own handlers while it is being raised:
 * leaving takes effect at once, joining waits for the next raise, and a handler may also raise or
 * clear.
 */
#include <gtest/gtest.h>

#include "level/GameStateEvents.h"

using gumdrop::level::GameStateEvents;

TEST(GameStateEvents, RaisingWithoutListenersDoesNothing) {
  GameStateEvents e;
  e.Raise();
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(GameStateEvents, EveryListenerHearsEachRaiseInJoinOrder) {
  GameStateEvents e;
  std::string heard;
  e += [&] { heard += "a"; };
  e += [&] { heard += "b"; };
  e.Raise();
  e.Raise();
  EXPECT_EQ(heard, "abab");
}

TEST(GameStateEvents, AHandlerMayLeaveItselfOrAnotherWhileRaised) {
  GameStateEvents e;
  std::string heard;
  GameStateEvents::Token self = 0, other = 0;
  self = e.Subscribe([&] {
    heard += "s";
    // Both tokens are captured by reference, as neither is set when the lambda is made; they hold
    // their values by the first raise.
    e.Unsubscribe(self);
    e.Unsubscribe(other);
  });
  other = e.Subscribe([&] { heard += "o"; });
  e += [&] { heard += "t"; };
  e.Raise();
  EXPECT_EQ(heard, "st") << "a listener removed during the raise is not called";
  e.Raise();
  EXPECT_EQ(heard, "stt");
  EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(GameStateEvents, ListenersJoiningDuringARaiseHearTheNextOne) {
  GameStateEvents e;
  int late = 0;
  bool joined = false;
  e += [&] {
    if (!joined) {
      joined = true;
      e += [&] { ++late; };
    }
  };
  e.Raise();
  EXPECT_EQ(late, 0);
  e.Raise();
  EXPECT_EQ(late, 1);
}

TEST(GameStateEvents, NestedRaiseAndClearAreSafe) {
  GameStateEvents e;
  int depth = 0, calls = 0;
  e += [&] {
    ++calls;
    // Just the first call raises again, so calls stops at 2; both calls then clear, and the later
    // raise reaches no one.
    if (depth++ == 0) e.Raise();
    e.Clear();
  };
  e.Raise();
  EXPECT_EQ(calls, 2);
  e.Raise();
  EXPECT_EQ(calls, 2);
  e.Unsubscribe(12345);  // unknown tokens are ignored
}
