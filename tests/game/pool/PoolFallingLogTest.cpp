// The falling log: with the debug switch on, every hand-out and give-back of the level scene's
// pool is written down with who asked; with it off, nothing is.
#include <gtest/gtest.h>

#include "gumdrop/engine/Log.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "system/DebugSettings.h"

namespace gumdrop::pool {
namespace {

TEST(PoolFallingLog, HandOutsAndGiveBacksAreLoggedOnlyWithTheSwitchOn) {
  harness::GameHarness game;
  ObjectPooler* pool = ObjectPooler::Instance.get();
  ASSERT_NE(pool, nullptr) << "the game scene has a pool";
  ASSERT_NE(game.levelManager(), nullptr);
  // The settings asset is loaded once and shared; switch the flag for this test only.
  auto* debug = const_cast<system::DebugSettings*>(game.levelManager()->debugSettings());
  ASSERT_NE(debug, nullptr);
  const bool wasOn = engine::Log::DebugEnabled();
  engine::Log::SetDebugEnabled(true);
  engine::SceneObject* requester = game.world().CreateObject("Square_3_4");

  engine::LogCapture quiet;
  engine::SceneObject* a = pool->GetPooledObject("Item", requester);
  ASSERT_NE(a, nullptr);
  pool->PutBack(a);
  EXPECT_FALSE(quiet.Contains("unpooled by")) << "switch off: nothing";
  EXPECT_FALSE(quiet.Contains(" pooled"));

  debug->FallingLog = true;
  engine::LogCapture log;
  engine::SceneObject* b = pool->GetPooledObject("Item", requester);
  ASSERT_NE(b, nullptr);
  pool->PutBack(b);
  EXPECT_EQ(pool->GetPooledObject("NoSuchTag", nullptr), nullptr);
  debug->FallingLog = false;
  engine::Log::SetDebugEnabled(wasOn);

  EXPECT_EQ(log.Count(b->name + " unpooled by Square_3_4"), 1);
  EXPECT_EQ(log.Count(b->name + " pooled"), 1);
  EXPECT_EQ(log.Count("null unpooled by null"), 1) << "a failed request is logged too";
}

}  // namespace
}  // namespace gumdrop::pool
