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
#include <string>
#include <string_view>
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
class IFieldBoard;
class Square;
}  // namespace gumdrop::blocks
namespace gumdrop::engine {
class SceneObject;
}
namespace gumdrop::items {
class IItemGroup;
class Item;
}  // namespace gumdrop::items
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
  /// The same field as the squares and items on it see it.
  virtual blocks::IFieldBoard* fieldBoard() const = 0;

  level::GameState gameStatus() const { return GameStatus; }
  /// The state machine: stores the state, then runs its entry actions.
  virtual void SetGameStatus(level::GameState state) = 0;
  static level::GameState GetGameStatus();
  /// The state a pause goes back to: `Playing`, or `Tutorial` when the tutorial was paused.
  level::GameState pausedFrom = level::GameState::Playing;
  /// Whether the level chosen on the map ("OpenLevel") can be loaded. When not, the player is
  /// told which file and why, and outside the map the map comes back. Nothing is spent either way.
  virtual bool CheckLevelOpens() = 0;
  /// The map's level choice reaches the controller: it loads the description of the level
  /// stored under "OpenLevel" and shows that level's start menu, or tells the player why the
  /// level can't be opened. The purse calls it (it stores the level first).
  virtual void OpenLevelMenu(int num) = 0;
  /// The purse's windows, by their menu name ("GemsShop", "LiveShop", "Reward", "Rate", ...):
  /// show one (false when there is none), close one, ask whether one is showing.
  virtual bool ShowWindow(std::string_view name) = 0;
  virtual void CloseWindow(std::string_view name) = 0;
  virtual bool WindowShowing(std::string_view name) const = 0;
  /// Continues a level whose limit ran out: the extra moves or seconds of the continue offer,
  /// back to play, the offer closed. Paying for it is the caller's (gems, or an advert).
  virtual void GoOnFailed() = 0;
  /// Asks for a rewarded advert; when it is watched to its end the purse pays its
  /// `currentReward`.
  virtual void ShowRewardedAdvert() = 0;
  /// Judges the level in play: goals met → the end-of-level bonus, then `Win`; the current
  /// field's goals met with fields left → the next field; the limit used up → the continue
  /// offer (`PreFailed`); a time bomb at 0 → its offer (`BombFailed`). Only while `Playing`.
  virtual void CheckWinLose() = 0;
  /// Stars from the score against the level's thresholds; never fewer within a level.
  void CheckStars();
  /// The continue offer paid for: more limit when it had run out (`limitRanOut`), five more
  /// turns for every time bomb, and play goes on. Nothing outside the offer's states.
  virtual void ContinueAfterOffer(bool limitRanOut) = 0;
  /// The continue offer declined: the level is lost (`GameOver`).
  virtual void GiveUpOffer() = 0;
  /// The continue offer has been answered (paid for or declined) and its banner is leaving:
  /// further answers are ignored.
  virtual bool OfferAnswered() const { return false; }
  /// Runs `callback` after `seconds` of game time, on the controller.
  virtual void delayedCall(float seconds, std::function<void()> callback) = 0;
  /// Whether a level has been won since the program started: from then on the map walks its
  /// marker onto the newest open level each time it is shown, instead of placing it there.
  virtual bool LevelWonThisRun() const { return false; }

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
  /// Every falling and idle item asks each frame, and the list is nearly always empty.
  bool StopFall() const { return !_stopFall.empty() && AnyFallHoldLeft(); }
  /// One of `_stopFall` is still there.
  bool AnyFallHoldLeft() const;

  virtual bool DragBlocked() = 0;
  virtual void SetDragBlocked(bool blocked) = 0;
  /// Starts the resolution pass unless one is running (it then picks the new work up).
  virtual void FindMatches() = 0;
  /// The accepted groups formed by the region around `item` (the group finder's), counted into
  /// the combo.
  virtual std::vector<std::shared_ptr<items::IItemGroup>> MatchesAround(items::Item& item) = 0;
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

  // --- the field as the bonus items see it (the current field; cells clamped to it) ---
  /// The squares of row `row` from column 0, holes left out; with the rule
  /// StripedStopByUndestroyable the row ends before the first undestroyable block.
  virtual std::vector<blocks::Square*> GetRowSquare(int row) const = 0;
  /// The same for column `col`, from row 0.
  virtual std::vector<blocks::Square*> GetColumnSquare(int col) const = 0;
  /// The items of `square`'s row: from it to the last column, then from it back to column 0
  /// (its own item twice), each run ending like GetRowSquare's; empty cells give nothing.
  virtual std::vector<items::Item*> GetRow(const blocks::Square* square) const = 0;
  /// The same for its column: from it to the last row, then back to row 0.
  virtual std::vector<items::Item*> GetColumn(const blocks::Square* square) const = 0;
  /// The nine cells of the 3 x 3 block centred on `square`, row by row; a cell outside the field
  /// is replaced by the nearest one inside, so at an edge some squares come twice.
  virtual std::vector<blocks::Square*> GetSquaresAroundSquare(
      const blocks::Square* square) const = 0;
  /// For each of those nine cells the item a line from the centre meets nearest the cell, then
  /// the centre square's own item.
  virtual std::vector<items::Item*> GetItemsAround9(const blocks::Square* square) const = 0;
  /// A blast around `square` caused by `cause`, on the square's own field: every item around it
  /// that matches or can be set off is destroyed with score, then each of the nine cells loses
  /// one block layer.
  virtual void DestroyItemsAround(blocks::Square* square, items::Item* cause) = 0;
  /// The striped candy's line effect at `obj`, across (or, not `horizontal`, up and down), for
  /// one second.
  virtual void StripedShow(engine::SceneObject* obj, bool horizontal) = 0;

  // --- settings ---
  const system::DebugSettings* debugSettings() const { return DebugSettings.get(); }
  const system::AdditionalSettings* additionalSettings() const { return AdditionalSettings.get(); }
  bool enableMarmalade() const { return levelData && levelData->enableMarmalade; }
  /// The level's group finder, made on first use and kept for the level.
  virtual matching::CombineManager& GetCombineManager() = 0;

  // --- multicolour and marmalade ---
  // Field queries of the current field for the multicolour's sweeps and the marmalade's pieces
  // (empty when there is no field).
  /// Items of `color` not being destroyed, in the order of the field's square array.
  virtual std::vector<items::Item*> BonusItemsByColor(int /*color*/) const { return {}; }
  /// Every item of column `col`, rows from 0 (the top) down.
  virtual std::vector<items::Item*> BonusColumnItems(int /*col*/) const { return {}; }
  /// The squares of column `col` from the top, holes left out.
  virtual std::vector<blocks::Square*> BonusColumnSquares(int /*col*/) const { return {}; }
  /// The number of columns of the current field.
  virtual int BonusFieldColumns() const { return 0; }
  /// The field's square array (col + row * columns), holes included.
  virtual std::vector<blocks::Square*> BonusFieldSquares() const { return {}; }
  /// The square at (col, row), or null outside the field.
  virtual blocks::Square* BonusSquareAt(int /*col*/, int /*row*/) const { return nullptr; }
  /// Items standing alone or in a cage (the field's lonely items).
  virtual std::vector<items::Item*> BonusLonelyItems() const { return {}; }
  /// The field's items that are not being destroyed.
  virtual std::vector<items::Item*> BonusLiveItems() const { return {}; }
  /// The field's pivot in world units.
  virtual engine::Vec2 BonusFieldPivot() const { return {}; }
  /// The level's first goal that is neither the stars goal nor a spreading one, as a marmalade
  /// piece needs it: whether there is one, whether it is about a block, and its kind's name.
  struct MarmaladeGoal {
    bool exists = false;
    bool blockGoal = false;
    std::string name;
  };
  virtual MarmaladeGoal BonusMarmaladeGoal() const { return {}; }
  /// The item is a goal piece (it carries a goal component), such as an ingredient.
  virtual bool BonusIsGoalPiece(const items::Item* /*item*/) const { return false; }
  /// The current field's bomb timer, or -1 when there is no field.
  virtual int BonusFieldBombTimer() const { return -1; }

 protected:
  level::GameState GameStatus = level::GameState::Map;
  std::shared_ptr<const system::DebugSettings> DebugSettings;
  std::shared_ptr<const system::AdditionalSettings> AdditionalSettings;
};

}  // namespace gumdrop::level
