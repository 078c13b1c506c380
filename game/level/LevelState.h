// The level controller as the lower layers of the game see it: the state of the level being
// played, the flags that serialise a turn, the fall tuning, the events, and the few things they
// ask of the controller. The controller itself (core::LevelManager) fills it in; a square, an
// item or a menu needs only this header, never the controller's.
//
// `LevelState::THIS` is the controller of the game scene (the same object as
// `LevelManager::THIS`), or null when there is none.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/EventList.h"
#include "level/GameStateEvents.h"
#include "level/LevelData.h"
#include "level/Vocabulary.h"

namespace gumdrop::blocks {
class AnimateItems;
}
namespace gumdrop::items {
class Item;
}
namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::gui {
class BoostIcon;
}
namespace gumdrop::matching {
class CombineManager;
}
namespace gumdrop::system {
struct DebugSettings;
struct AdditionalSettings;
}  // namespace gumdrop::system

namespace gumdrop::level {

class LevelState : public engine::Component {
 public:
  LevelState() = default;
  /// A copy keeps the level number, the continue offer and the fall tuning; nothing of a
  /// running level.
  LevelState(const LevelState& o);

  // One of each per World (per game).
  static inline engine::WorldLocal<LevelState*> THIS{nullptr};
  static inline engine::WorldLocal<int> Score{0};

  // When each is raised: see the state entry actions and the turn loop.
  static inline WorldEvents<> OnMapState;
  static inline WorldEvents<> OnEnterGame;
  static inline WorldEvents<> OnLevelLoaded;
  static inline WorldEvents<> OnWaitForTutorial;
  static inline WorldEvents<> OnMenuPlay;
  static inline WorldEvents<> OnSublevelChanged;
  static inline WorldEvents<> OnMenuComplete;
  static inline WorldEvents<> OnStartPlay;
  static inline WorldEvents<> OnWin;
  static inline WorldEvents<> OnLose;
  static inline WorldEvents<> OnTurnEnd;
  static inline WorldEvents<> OnCombo;
  static inline WorldEvents<> OnMove;
  /// Hears every state stored by SetGameStatus, nested ones included, before their entry
  /// actions run (for the simulator's trace and for tests).
  static inline engine::WorldLocal<std::function<void(level::GameState)>> stateObserver;

  // --- level being played ---
  int currentLevel = 1;
  int currentSubLevel = 1;
  std::shared_ptr<level::LevelData> levelData;
  std::vector<engine::Ref<field::FieldBoard>> fieldBoards;
  bool levelLoaded = false;
  int stars = 0;

  int CurrentSubLevel() const { return currentSubLevel; }
  /// The field being played, or null when there is none.
  virtual field::FieldBoard* field() const = 0;

  level::GameState gameStatus() const { return GameStatus; }
  /// The state machine: stores the state, then runs its entry actions.
  virtual void SetGameStatus(level::GameState state) = 0;
  static level::GameState GetGameStatus();
  /// The state a pause goes back to: `Playing`, or `Tutorial` when the tutorial was paused.
  level::GameState pausedFrom = level::GameState::Playing;
  /// Whether the level chosen on the map ("OpenLevel") can be loaded. When not, the player is
  /// told which file and why, and outside the map the map comes back. Nothing is spent either way.
  virtual bool CheckLevelOpens() = 0;
  /// Placeholder for the end-of-turn judgement (win, next field, continue offer).
  virtual void CheckWinLose() = 0;
  /// Runs `callback` after `seconds` of game time, on the controller.
  virtual void delayedCall(float seconds, std::function<void()> callback) = 0;

  // --- continue offer ---
  int FailedCost = 12;
  int ExtraFailedMoves = 5;
  int ExtraFailedSecs = 30;

  /// The counter of a pre-level booster kind, or null for the in-level kinds.
  virtual int* PreBoostCounter(level::BoostType type) = 0;

  // --- turn serialisation ---
  int moveID = 0;
  bool findMatchesStarted = false;
  int combo = 0;
  bool onlyFalling = false;
  bool checkTarget = false;
  bool thrivingBlockDestroyed = false;
  bool thrivingBlockMachine = false;
  int destLoopIterations = 0;
  bool tutorialTime = false;
  bool noTip = false;
  bool skipWin = false;
  engine::Ref<items::Item> lastDraggedItem;
  engine::Ref<items::Item> lastSwitchedItem;
  engine::Ref<items::Item> lastTouchedItem;
  /// Anything that stops items falling while it is in the list (a booster animation, ...).
  std::vector<engine::Ref<engine::Object>> _stopFall;
  bool StopFall() const;

  virtual bool DragBlocked() = 0;
  virtual void SetDragBlocked(bool blocked) = 0;
  /// Starts the resolution pass unless one is running (it then picks the new work up).
  virtual void FindMatches() = 0;
  /// The field holds no possible move: reshuffle it (or, on a field that never reshuffles,
  /// judge the level).
  virtual void NoMatches() = 0;
  /// The automatic player's move: `item` is dragged one square along `direction` (screen axes,
  /// y up), through the same touch path as a finger. False when the move could not be made.
  virtual bool PlayHintMove(items::Item* item, engine::Vec3 direction) = 0;
  /// The move finder found nothing while the automatic player plays.
  virtual void NoMoveForAutomaticPlayer() = 0;
  /// Fly-to-goal pictures in flight; the pass waits for them before judging.
  std::vector<engine::Ref<blocks::AnimateItems>> animateItems;
  /// Sounds asked for by the turn ("wrongMatch", "drop", "no match"): counted here; no clip
  /// plays for them.
  int wrongMatchSounds = 0;
  int dropSounds = 0;
  int noMatchSounds = 0;
  /// Resolution passes started (for tests and the simulator).
  int passesStarted = 0;

  // --- falling tuning read by items ---
  float squareWidth = 1.2f;
  float waitAfterFall = 0.02f;
  /// Fall speed (world units per second, before the items' factor 2) over the seconds since a
  /// fall began: falls start gently and speed up.
  engine::AnimationCurve fallingCurve{
      "", engine::CurveProperty::LocalPositionX, {{0.0f, 5.0f}, {0.6f, 11.0f}}};

  // --- boosters during play ---
  /// The in-level booster waiting to be used (null when none); read it through ActivatedBoost.
  engine::Ref<gui::BoostIcon> activatedBoost;
  /// The waiting booster's kind (None when none waits).
  virtual level::BoostType ActivatedBoostType() const = 0;
  /// Arms a booster (or, with null, clears the one waiting: in play that spends it). Extra
  /// moves and extra time are used at once.
  virtual void SetActivatedBoost(gui::BoostIcon* value) = 0;
  /// Unlocks every in-level booster button.
  virtual void UnLockBoosts() = 0;
  /// The pointer's movement this frame (previous minus current, world units) while it is held.
  virtual engine::Vec3 GetMouseDelta() const = 0;

  // --- settings ---
  const system::DebugSettings* debugSettings() const { return DebugSettings.get(); }
  const system::AdditionalSettings* additionalSettings() const { return AdditionalSettings.get(); }
  bool enableMarmalade() const { return levelData && levelData->enableMarmalade; }
  /// The level's group finder, made on first use and kept for the level.
  virtual matching::CombineManager& GetCombineManager() = 0;

 protected:
  level::GameState GameStatus = level::GameState::Map;
  std::shared_ptr<const system::DebugSettings> DebugSettings;
  std::shared_ptr<const system::AdditionalSettings> AdditionalSettings;
};

}  // namespace gumdrop::level
