/*
 * Steps an empty world three frames and checks its frame counter.
 */
#include <gtest/gtest.h>

#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

TEST(Smoke, WorldSteps) {
  World w;
  w.RunFrames(3);
  EXPECT_EQ(w.clock.frameCount, 3u);
}
