// One headless game for one run of the simulator: a World with the game's scenes, an in-memory
// settings store, and the level opened at once, exactly as the desktop window opens it for
// `gumdrop --level N --seed S`. Frames are stepped at the fixed 1/60 s, so a run's swaps, written
// with their frame numbers, replay in the window (`--replay FILE`) to the same end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/ScriptedSwap.h"
#include "gumdrop/engine/World.h"
#include "level/Vocabulary.h"

namespace gumdrop::core {
class LevelManager;
}
namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::sim {

class SimGame {
 public:
  struct Setup {
    /// The data folder; the engine's default (GUMDROP_DATA or the data folder found) when empty.
    std::filesystem::path dataRoot;
    int level = 1;
    uint32_t seed = 1;
  };

  static constexpr float kFrame = 1.0f / 60.0f;

  explicit SimGame(const Setup& setup);
  ~SimGame();
  SimGame(const SimGame&) = delete;
  SimGame& operator=(const SimGame&) = delete;

  engine::World& world() { return *world_; }
  core::LevelManager* levelManager() const;
  field::FieldBoard* field() const;
  level::GameState state() const;

  /// Frames stepped so far: the frame number the window's replay gives the next swap.
  int frame() const { return frame_; }
  void Step();

  /// The game takes a move now: the level is in play, no turn is resolving and the field is
  /// still (nothing falling, being destroyed or waiting to be).
  bool TakesMove() const;
  /// Makes a swap as the replay in the window does; false when the game did not start it.
  bool Swap(const core::CellSwap& swap);

 private:
  std::unique_ptr<engine::World> world_;
  std::optional<engine::World::Scope> scope_;
  int frame_ = 0;
};

}  // namespace gumdrop::sim
