#include "SimGame.h"

#include <chrono>

#include "core/GameScenes.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/Settings.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "purse/ServerTime.h"

namespace gumdrop::sim {

SimGame::SimGame(const Setup& setup) : world_(std::make_unique<engine::World>()) {
  scope_.emplace(*world_);
  if (!setup.dataRoot.empty()) engine::Resources::SetDataRoot(setup.dataRoot);
  // A fresh player: nothing stored, as in the window with an empty home folder.
  (void)engine::Settings::SetStore(
      std::make_unique<engine::SettingsStore>(std::make_unique<engine::MemorySettingsBackend>()));
  // No network and a clock that stands still: the purse's time source never changes a run.
  purse::ServerTime::reachability = engine::NetworkReachability::NotReachable;
  purse::ServerTime::deviceClock = [] {
    return purse::DateTime{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}};
  };
  // The same order as the window's start.
  core::RegisterGameTypes();
  core::RegisterGameScenes(*world_);
  engine::InstallScene2DServices(*world_);
  world_->Service<engine::Screen>().SetSize(720, 1280);
  engine::Settings::SetInt("OpenLevel", setup.level);
  engine::Settings::SetInt("OpenLevelTest", 1);
  engine::Random::Shared().Seed(setup.seed);
  world_->LoadSceneImmediate("main");
}

// The scope goes first: it gives the thread back the World it had before, which (for the World
// made last) is this one, and the World's own teardown then forgets it.
SimGame::~SimGame() {
  scope_.reset();
  world_.reset();
}

core::LevelManager* SimGame::levelManager() const {
  return core::LevelManager::THIS;
}

field::FieldBoard* SimGame::field() const {
  core::LevelManager* lm = levelManager();
  return lm ? lm->field() : nullptr;
}

level::GameState SimGame::state() const {
  core::LevelManager* lm = levelManager();
  return lm ? lm->gameStatus() : level::GameState::Map;
}

void SimGame::Step() {
  world_->Step(kFrame);
  ++frame_;
}

bool SimGame::TakesMove() const {
  core::LevelManager* lm = levelManager();
  if (!lm || lm->gameStatus() != level::GameState::Playing) return false;
  if (lm->findMatchesStarted || lm->DragBlocked()) return false;
  if (items::DestroyingPipeline* p = items::DestroyingPipeline::THIS; p && p->Pending() > 0)
    return false;
  field::FieldBoard* f = lm->field();
  if (!f) return false;
  for (const items::Item* it : f->GetItems())
    if (it->falling || it->needFall || it->destroying || it->destroyNext || it->fallingID != 0)
      return false;
  return true;
}

bool SimGame::Swap(const core::CellSwap& swap) {
  core::LevelManager* lm = levelManager();
  return lm && core::ScriptedSwap(*lm, swap);
}

}  // namespace gumdrop::sim
