// One headless game for the benchmarks: its World stepped at the fixed 1/60 s frame, and level 1
// opened from the map as a player does (an in-memory settings store, a fixed seed); level 1
// unless a benchmark asks for another.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/GameScenes.h"
#include "core/LevelManager.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/World.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "purse/InitScript.h"

namespace gumdrop::bench {

struct Game {
  engine::World world;
  core::LevelManager* lm() const { return core::LevelManager::THIS; }
  void Step() { world.Step(1.0f / 60.0f); }
  bool StepUntil(auto done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // No turn resolving, nothing falling or being destroyed.
  bool Still() {
    core::LevelManager* m = lm();
    if (!m || m->findMatchesStarted || m->DragBlocked()) return false;
    if (items::DestroyingPipeline* p = items::DestroyingPipeline::THIS; p && p->Pending() > 0)
      return false;
    for (const items::Item* it : m->field()->GetItems())
      if (it->falling || it->needFall || it->destroying || it->destroyNext || it->fallingID != 0)
        return false;
    return true;
  }
  // Level 1 in play (the state Playing); false, with the reason given to `state`, when it does
  // not get there.
  bool PlayLevel1(benchmark::State& state) { return PlayLevel(1, state); }
  // Level `n` in play, opened from the map as a player does; false, with the reason in `error`,
  // when it does not get there.
  bool PlayLevel(int n, std::string& error) {
    if (engine::Status st = engine::Settings::SetStore(std::make_unique<engine::SettingsStore>(
            std::make_unique<engine::MemorySettingsBackend>()));
        !st) {
      error = "settings store: " + st.error();
      return false;
    }
    engine::Random::Shared().Seed(2026);
    core::RegisterGameTypes();
    core::RegisterGameScenes(world);
    world.LoadSceneImmediate("main");
    StepUntil(
        [&] { return lm() && world.ActiveSceneName() == "game" && world.clock.frameCount >= 3; },
        60);
    purse::InitScript::SetLife(5);
    purse::InitScript::Instance->OpenMenuPlay(n);
    gui::MenuReference::Find("MenuPlay")->PressPlay();
    if (!StepUntil([&] { return lm()->gameStatus() == level::GameState::Playing; }, 1200)) {
      error = "level " + std::to_string(n) + " did not reach play";
      return false;
    }
    return true;
  }
  bool PlayLevel(int n, benchmark::State& state) {
    std::string error;
    if (PlayLevel(n, error)) return true;
    state.SkipWithError(error.c_str());
    return false;
  }
};

}  // namespace gumdrop::bench
