// The level controller of the game scene.
//
// One instance lives as long as the game scene and is reachable as `LevelManager::THIS`. It
// owns the level being played (its description, its fields, its score and stars), the game
// state, the flags that serialise turns, the pre-level boosters and the thirteen events the
// rest of the game listens to. Writing the state (`SetGameStatus`) is the state machine: the
// new state's entry actions run at once, before the call returns, and an entry action may set
// another state, which completes first.
//
// The scene object that carries the controller also carries the game camera, so moving the
// controller's object moves the view of the field.
//
// Its parts: LevelManager.cpp (life cycle, the state machine, loading and changing levels),
// LevelManagerTurn.cpp (drag blocking, the idle hint, the resolution pass), LevelManagerBoosts.cpp
// (the booster bar), LevelManagerInput.cpp (touches). Its forms of the field queries ask the
// current FieldBoard; the chocolate spawners' registry is spawner::ChocoSpreadRegistry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameStateEvents.h"
#include "core/InputHandler.h"
#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Task.h"
#include "level/LevelData.h"
#include "level/Vocabulary.h"
#include "spawner/ChocoSpreadRegistry.h"

namespace gumdrop::blocks {
class Square;
class AnimateItems;
}
namespace gumdrop::items {
class Item;
class ColorGenerator;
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

namespace gumdrop::core {

class OrientationGameCameraHandle;

// The chocolate spawners' registry (SubScribeChocoSpread, GenerateRandom, ...) is the spawner
// layer's ChocoSpreadRegistry, a part of the controller.
class LevelManager : public engine::Component, public spawner::ChocoSpreadRegistry {
  GUMDROP_COMPONENT(LevelManager)
 public:
  LevelManager();
  ~LevelManager() override;
  LevelManager(const LevelManager&);

  static inline LevelManager* THIS = nullptr;
  static inline int Score = 0;

  // When each is raised: see the state entry actions and the turn loop.
  static inline GameStateEvents OnMapState;
  static inline GameStateEvents OnEnterGame;
  static inline GameStateEvents OnLevelLoaded;
  static inline GameStateEvents OnWaitForTutorial;
  static inline GameStateEvents OnMenuPlay;
  static inline GameStateEvents OnSublevelChanged;
  static inline GameStateEvents OnMenuComplete;
  static inline GameStateEvents OnStartPlay;
  static inline GameStateEvents OnWin;
  static inline GameStateEvents OnLose;
  static inline GameStateEvents OnTurnEnd;
  static inline GameStateEvents OnCombo;
  static inline GameStateEvents OnMove;
  /// Hears every state stored by SetGameStatus, nested ones included, before their entry
  /// actions run (for the simulator's trace and for tests).
  static inline std::function<void(level::GameState)> stateObserver;

  // --- level being played ---
  int currentLevel = 1;
  int currentSubLevel = 1;
  std::shared_ptr<level::LevelData> levelData;
  std::vector<engine::Ref<field::FieldBoard>> fieldBoards;
  engine::Ref<engine::SceneObject> FieldBoardTemplate;
  engine::Ref<engine::SceneObject> FieldsParent;
  bool levelLoaded = false;
  int stars = 0;

  int CurrentSubLevel() const { return currentSubLevel; }
  void SetCurrentSubLevel(int value);
  /// The field being played, or null when there is none.
  field::FieldBoard* field() const;

  level::GameState gameStatus() const { return GameStatus; }
  /// The state machine: stores the state, then runs its entry actions.
  void SetGameStatus(level::GameState state);
  static level::GameState GetGameStatus();
  /// The state a pause goes back to: `Playing`, or `Tutorial` when the tutorial was paused.
  level::GameState pausedFrom = level::GameState::Playing;

  // --- continue offer ---
  int FailedCost = 12;
  int ExtraFailedMoves = 5;
  int ExtraFailedSecs = 30;

  // --- pre-level boosters ---
  int BoostColorfullBomb = 0;
  int BoostPackage = 0;
  int BoostStriped = 0;
  int BoostMarmalade = 0;
  /// The counter above of a pre-level booster kind, or null for the in-level kinds.
  int* PreBoostCounter(level::BoostType type);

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

  bool DragBlocked();
  void SetDragBlocked(bool blocked);

  // --- falling tuning read by items ---
  float squareWidth = 1.2f;
  float waitAfterFall = 0.02f;
  /// Fall speed (world units per second, before the items' factor 2) over the seconds since a
  /// fall began: falls start gently and speed up.
  engine::AnimationCurve fallingCurve{"", engine::CurveProperty::LocalPositionX, {{0.0f, 5.0f}, {0.6f, 11.0f}}};

  // --- the turn ---
  // --- boosters during play ---
  /// The in-level booster waiting to be used (null when none); read it through ActivatedBoost.
  engine::Ref<gui::BoostIcon> activatedBoost;
  /// The booster bar of the level screen.
  std::vector<engine::Ref<gui::BoostIcon>> InGameBoosts;
  /// Stands for "no booster" (type None), so that ActivatedBoost can always be read.
  engine::Ref<gui::BoostIcon> emptyBoostIcon;
  /// The booster waiting to be used, or the empty icon when none waits.
  gui::BoostIcon* ActivatedBoost() const;
  /// The waiting booster's kind (None when none waits).
  level::BoostType ActivatedBoostType() const;
  /// Arms a booster (or, with null, clears the one waiting: in play that spends it). Extra
  /// moves and extra time are used at once.
  void SetActivatedBoost(gui::BoostIcon* value);
  /// Locks every in-level button but the waiting booster's; UnLockBoosts unlocks them all.
  void LockBoosts();
  void UnLockBoosts();
  /// Praise pictures, one shown after a pass with more than two groups.
  std::vector<engine::Ref<engine::SceneObject>> gratzWords;
  /// The "no more matches" notice shown before a reshuffle.
  engine::Ref<engine::SceneObject> NoMoreMatches;
  /// Fly-to-goal pictures in flight; the pass waits for them before judging.
  std::vector<engine::Ref<blocks::AnimateItems>> animateItems;
  /// The pointer's movement this frame (previous minus current, world units) while it is held.
  engine::Vec3 GetMouseDelta() const;

  // --- touches ---
  /// The player touches the screen at a world position: during the end-of-level bonus a tap
  /// skips it; in play it places a waiting explosion booster or starts dragging an item.
  void MouseDown(engine::Vec2 pos);
  /// The touch ends: the dragged item lets go.
  void MouseUp(engine::Vec2 pos);
  /// The secondary button (a development aid): the item under it goes to the item changer.
  void MouseDownRight(engine::Vec2 pos);
  /// Sounds asked for by the turn ("wrongMatch", "drop", "no match"); counted until the sound
  /// player reads them.
  int wrongMatchSounds = 0;
  int dropSounds = 0;
  int noMatchSounds = 0;
  /// Resolution passes started (for tests and the simulator).
  int passesStarted = 0;

  /// Starts the resolution pass unless one is running (it then picks the new work up).
  void FindMatches();
  engine::Task FindMatchDelay();
  void CheckBigBlocksCleared();
  /// No move is left on the field: reshuffle it, or (on a field that never reshuffles) judge.
  void NoMatches();
  void ReGenLevel();
  engine::Task RegenMatches(bool onlyFalling);
  /// Every plain item of the field goes, quietly (`withoutEffects`: it only plays "disappear").
  void DestroyItems(bool withoutEffects);

  // --- presentation references ---
  engine::Ref<engine::SceneObject> Level;      // root of the in-level interface
  engine::Ref<engine::SceneObject> LevelsMap;  // root of the map
  engine::Ref<engine::SceneObject> MapCamera;  // the map's own camera object
  engine::Ref<OrientationGameCameraHandle> orientationGameCameraHandle;
  engine::Ref<engine::SceneObject> FailedWord;
  bool animStarted = false;

  // --- settings ---
  const system::DebugSettings* debugSettings() const { return DebugSettings; }
  const system::AdditionalSettings* additionalSettings() const { return AdditionalSettings; }
  int winRewardAmount = 0;
  bool testByPlay = false;

  // --- life cycle of a level ---
  /// The window that tells the player a level can't be opened (its text is the "Message" child).
  static constexpr const char* kLevelErrorMenu = "CanvasGlobal/MenuLevelError";
  /// Why the last level asked for could not be loaded: its file and the problem ("" when it was).
  std::string levelLoadError;
  void LoadLevel();
  void LoadLevel(int level);
  /// Whether the level chosen on the map ("OpenLevel") can be loaded. When not, the player is
  /// told which file and why, and outside the map the map comes back. Nothing is spent either way.
  bool CheckLevelOpens();
  /// Tells the player (in the level error window) that level `n` can't be opened and why.
  void ShowLevelError(int n, const std::string& why);
  void PrepareGame();
  void GenerateLevel(items::ColorGenerator* colorGenerator);
  void SetPreBoosts();
  int GetLastSubLevel() const { return static_cast<int>(fieldBoards.size()); }
  void ChangeSubLevel();
  engine::Task AnimateField(engine::Vec3 destination, float cameraSize);
  void GameStart();
  /// Shows the map (`enable`) or the level. Showing the map ends the level on screen: its
  /// fields go and every candy and effect it took from the pool goes back.
  void EnableMap(bool enable);
  void MenuPlayEvent();
  void RestartLevel();
  void delayedCall(float seconds, std::function<void()> callback);
  /// Placeholder for the end-of-turn judgement (win, next field, continue offer).
  void CheckWinLose();

  // --- field queries on the current field ---
  blocks::Square* GetSquare(int col, int row, bool safe = false) const;
  std::vector<blocks::Square*> GetRowSquare(int row) const;
  std::vector<blocks::Square*> GetColumnSquare(int col) const;
  std::vector<items::Item*> GetRow(const blocks::Square* square) const;
  std::vector<items::Item*> GetColumn(const blocks::Square* square) const;
  std::vector<items::Item*> GetColumn(int col) const;
  std::vector<blocks::Square*> GetSquaresAroundSquare(const blocks::Square* square) const;
  std::vector<items::Item*> GetItemsAround8(const blocks::Square* square) const;
  std::vector<items::Item*> GetItemsAround9(const blocks::Square* square) const;
  bool enableMarmalade() const { return levelData && levelData->enableMarmalade; }
  /// The level's group finder, made on first use and kept for the level.
  matching::CombineManager& GetCombineManager();

  bool OnMessage(std::string_view method, const std::string& arg) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void EnterState(level::GameState state);
  bool RestartMarkerExists() const;
  /// The level chosen on the map: "OpenLevel", where 0 (or nothing) means level 1.
  static int ChosenLevel();
  engine::Task ResetBlock(int forMove);
  engine::Task IdleDirectionHint();
  engine::Task DelayedCallTask(float seconds, std::function<void()> callback);
  engine::Task PreWinTask();
  engine::Task FindMatchesCor();
  /// Ends the hint's pulse on a candy, and one asked for that has not begun.
  static void StopHintPulse(items::Item& item);
  engine::Task NoMatchesCor();
  /// Something on the field still moves, is being destroyed or waits in the pipeline.
  bool FieldBusy() const;
  void HandleHotKeys();
  /// Gives back to the pool everything the level took from it.
  void ReturnLevelToPool();

  level::GameState GameStatus = level::GameState::Map;
  const system::DebugSettings* DebugSettings = nullptr;
  const system::AdditionalSettings* AdditionalSettings = nullptr;
  std::unique_ptr<items::ColorGenerator> _colorGenerator;
  std::shared_ptr<matching::CombineManager> combineManager;
  bool dragBlocked = false;
  float blockTime = 0;
  engine::TaskHandle resetBlockTask;
  engine::TaskHandle idleHintTask;
  engine::TaskHandle animateFieldTask;
  engine::Ref<InputHandler> inputHandler;
  MouseEvents::Token downToken_ = 0, upToken_ = 0, downRightToken_ = 0;
  /// Places an explosion booster's template on the touched item; false when it can't be made.
  bool PlaceExplosion(const char* templatePath, items::Item& item);
};

}  // namespace gumdrop::core
