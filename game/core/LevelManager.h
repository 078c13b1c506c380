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
// (the booster bar), LevelManagerInput.cpp (touches), LevelManagerServices.cpp (the field queries
// and effects the items ask of it: they ask the current FieldBoard). The chocolate spawners'
// registry is spawner::ChocoSpreadRegistry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/InputHandler.h"
#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/LevelData.h"
#include "level/LevelState.h"
#include "level/Vocabulary.h"
#include "spawner/ChocoSpreadRegistry.h"

namespace gumdrop::blocks {
class Square;
class AnimateItems;
}  // namespace gumdrop::blocks
namespace gumdrop::items {
class Item;
class ColorGenerator;
class itemTimeBomb;
}  // namespace gumdrop::items
namespace gumdrop::field {
class FieldBoard;
class FieldGoals;
}  // namespace gumdrop::field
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
class LevelManager : public level::LevelState, public spawner::ChocoSpreadRegistry {
  GUMDROP_COMPONENT(LevelManager)
 public:
  LevelManager();
  ~LevelManager() override;
  LevelManager(const LevelManager&);

  static inline engine::WorldLocal<LevelManager*> THIS{nullptr};

  // --- level being played ---
  engine::Ref<engine::SceneObject> FieldBoardTemplate;
  engine::Ref<engine::SceneObject> FieldsParent;
  void SetCurrentSubLevel(int value);
  /// Puts the candies of a field to sleep, or wakes them (engine::SceneObject::SetSleeping).
  static void SetFieldSleeping(field::FieldBoard& field, bool sleeping);
  /// The fields after the one in play sleep until their turn comes.
  void SleepFieldsAhead();
  field::FieldBoard* field() const override;
  blocks::IFieldBoard* fieldBoard() const override;
  std::vector<std::shared_ptr<items::IItemGroup>> MatchesAround(items::Item& item) override;
  void SetGameStatus(level::GameState state) override;

  // --- pre-level boosters ---
  int BoostColorfullBomb = 0;
  int BoostPackage = 0;
  int BoostStriped = 0;
  int BoostMarmalade = 0;
  int* PreBoostCounter(level::BoostType type) override;

  bool DragBlocked() override;
  void SetDragBlocked(bool blocked) override;
  /// CrosssceneData::win, for the map (LevelManagerMap.cpp).
  bool LevelWonThisRun() const override;

  // --- the turn ---
  // --- boosters during play ---
  /// The booster bar of the level screen.
  std::vector<engine::Ref<gui::BoostIcon>> InGameBoosts;
  /// Stands for "no booster" (type None), so that ActivatedBoost can always be read.
  engine::Ref<gui::BoostIcon> emptyBoostIcon;
  /// The booster waiting to be used, or the empty icon when none waits.
  gui::BoostIcon* ActivatedBoost() const;
  level::BoostType ActivatedBoostType() const override;
  void SetActivatedBoost(gui::BoostIcon* value) override;
  /// Locks every in-level button but the waiting booster's; UnLockBoosts unlocks them all.
  void LockBoosts();
  void UnLockBoosts() override;
  /// Praise pictures, one shown after a pass with more than two groups.
  std::vector<engine::Ref<engine::SceneObject>> gratzWords;
  /// The "no more matches" notice shown before a reshuffle.
  engine::Ref<engine::SceneObject> NoMoreMatches;
  engine::Vec3 GetMouseDelta() const override;

  // --- touches ---
  /// The player touches the screen at a world position: during the end-of-level bonus a tap
  /// skips it; in play it places a waiting explosion booster or starts dragging an item.
  void MouseDown(engine::Vec2 pos);
  /// The touch ends: the dragged item lets go.
  void MouseUp(engine::Vec2 pos);
  /// The secondary button (a development aid): the item under it goes to the item changer.
  void MouseDownRight(engine::Vec2 pos);

  void FindMatches() override;
  engine::Task FindMatchDelay();
  void CheckBigBlocksCleared();
  /// No move is left on the field: reshuffle it, or (on a field that never reshuffles) judge.
  void NoMatches() override;
  bool PlayHintMove(items::Item* item, engine::Vec3 direction) override;
  void NoMoveForAutomaticPlayer() override;
  /// Searches in a row that found no move for the automatic player.
  int automaticNoMoveSearches = 0;
  static constexpr int kAutomaticNoMoveSearches = 3;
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
  /// Shown when the goals are met, before the end-of-level bonus.
  engine::Ref<engine::SceneObject> CompleteWord;
  /// Where the bonus trails start: the moves counter.
  engine::Ref<engine::SceneObject> movesTransform;
  /// The "tap to skip" notice of the end-of-level bonus, while it runs.
  engine::Ref<engine::SceneObject> tapToSkip;
  bool animStarted = false;

  // --- settings ---
  int winRewardAmount = 0;
  bool testByPlay = false;

  // --- life cycle of a level ---
  /// The window that tells the player a level can't be opened (its text is the "Message" child).
  static constexpr const char* kLevelErrorMenu = "CanvasGlobal/MenuLevelError";
  /// Why the last level asked for could not be loaded: its file and the problem ("" when it was).
  std::string levelLoadError;
  void LoadLevel();
  void LoadLevel(int level);
  bool CheckLevelOpens() override;
  // The purse's calls (core/LevelManagerPurse.cpp).
  void OpenLevelMenu(int num) override;
  bool ShowWindow(std::string_view name) override;
  void CloseWindow(std::string_view name) override;
  bool WindowShowing(std::string_view name) const override;
  void GoOnFailed() override;
  void ShowRewardedAdvert() override;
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
  void delayedCall(float seconds, std::function<void()> callback) override;
  void CheckWinLose() override;
  /// Keeps what a won level earned: the stars and the best score of the level, only when higher,
  /// and the level after it as reached when this was the highest; the store is written at once.
  void SaveProgress();
  /// The continue offer answered yes (paid): the limit grows when it had run out
  /// (`limitRanOut`), every time bomb gets five more turns, and play goes on.
  void ContinueAfterOffer(bool limitRanOut) override;
  /// The continue offer declined: the level is lost. Bombs that went off burst first (one of
  /// them, drawn at random, ends the game when its burst is over); with none it is lost at once.
  void GiveUpOffer() override;
  bool OfferAnswered() const override { return offerAnswered_; }
  /// The continue offer's banner leaves (its animation "bannerFailed" plays on from where it
  /// waited, at speed 1) and `action` runs once the rest of it has played; at once when the
  /// offer has no such animation.
  void AfterFailedBanner(std::function<void()> action);
  /// Settings-store keys of a level's stars ("Level.007.StarsCount") and best score ("Score7").
  static std::string StarsKey(int level);
  static std::string ScoreKey(int level);

  // --- field queries on the current field (LevelManagerServices.cpp) ---
  blocks::Square* GetSquare(int col, int row, bool safe = false) const;
  std::vector<blocks::Square*> GetRowSquare(int row) const override;
  std::vector<blocks::Square*> GetColumnSquare(int col) const override;
  std::vector<items::Item*> GetRow(const blocks::Square* square) const override;
  std::vector<items::Item*> GetColumn(const blocks::Square* square) const override;
  std::vector<items::Item*> GetColumn(int col) const;
  std::vector<blocks::Square*> GetSquaresAroundSquare(const blocks::Square* square) const override;
  std::vector<items::Item*> GetItemsAround8(const blocks::Square* square) const;
  std::vector<items::Item*> GetItemsAround9(const blocks::Square* square) const override;
  void DestroyItemsAround(blocks::Square* square, items::Item* cause) override;
  /// The template of the striped candy's line effect (drawn across; turned for a column).
  std::string stripesEffect = "Prefabs/Effects/StripesEffect";
  void StripedShow(engine::SceneObject* obj, bool horizontal) override;
  matching::CombineManager& GetCombineManager() override;

  bool OnMessage(std::string_view method, const std::string& arg) override;

  // --- multicolour and marmalade (LevelManagerBonus.cpp) ---
  std::vector<items::Item*> BonusItemsByColor(int color) const override;
  std::vector<items::Item*> BonusColumnItems(int col) const override;
  std::vector<blocks::Square*> BonusColumnSquares(int col) const override;
  int BonusFieldColumns() const override;
  std::vector<blocks::Square*> BonusFieldSquares() const override;
  blocks::Square* BonusSquareAt(int col, int row) const override;
  std::vector<items::Item*> BonusLonelyItems() const override;
  std::vector<items::Item*> BonusLiveItems() const override;
  engine::Vec2 BonusFieldPivot() const override;
  MarmaladeGoal BonusMarmaladeGoal() const override;
  bool BonusIsGoalPiece(const items::Item* item) const override;
  int BonusFieldBombTimer() const override;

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
  engine::Task PreWinAnimationsCor();
  engine::Task PreWinLoop(int limit);
  /// One trail of the end-of-level bonus flies to its candy and calls `arrived` with it.
  engine::Task FlyTrail(engine::Ref<engine::SceneObject> trail, engine::Ref<items::Item> target,
                        std::function<void(items::Item*)> arrived);
  /// The goals hear the field while a level is played (connected when its fields are built).
  void ConnectGoals();
  void DisconnectGoals();
  engine::Task FindMatchesCor();
  /// Ends the hint's pulse on a candy, and one asked for that has not begun.
  static void StopHintPulse(items::Item& item);
  engine::Task NoMatchesCor();
  /// Something on the field still moves, is being destroyed or waits in the pipeline.
  bool FieldBusy() const;
  /// What the turn's loop asks of the field at one moment, in one walk over its items: `busy`
  /// as FieldBusy, and whether the destruction and the fall waits would wait.
  struct FieldLook {
    bool busy = false;
    bool destroying = false;
    bool falling = false;
  };
  FieldLook LookAtField() const;
  void HandleHotKeys();
  /// Gives back to the pool everything the level took from it.
  void ReturnLevelToPool();

  std::unique_ptr<items::ColorGenerator> _colorGenerator;
  std::unique_ptr<field::FieldGoals> fieldGoals_;
  std::vector<engine::Ref<engine::SceneObject>> trails_;
  /// The bombs' failure bursts have begun: a second "give up" starts no more of them.
  bool bombsBursting_ = false;
  /// The offer was answered and its banner is leaving: a second answer does nothing.
  bool offerAnswered_ = false;
  /// Bursts the bombs that went off (the game is over once the burst of `ender` is), or ends
  /// the game at once when there are none.
  void BurstSpentBombs(std::vector<engine::Ref<items::itemTimeBomb>> spent,
                       engine::Ref<items::itemTimeBomb> ender);
  /// Ends the game when the burst of `ender` was cut short (the bomb taken off the field, its
  /// burst stopped) instead of waiting for its end forever.
  engine::Task WatchBombBurst(engine::Ref<items::itemTimeBomb> ender);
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
