// A piece standing on a square: a plain candy, a bonus item, an ingredient, a spiral or a time
// bomb. This class holds what all kinds share: the link to the square and the field, the colour
// (through its IColorableComponent), conversion into another kind, and the destruction sequence
// that starts at DestroyItem — the only way an item is destroyed — and ends with the object going
// back to the object pool. Items are never freed during a level.
//
// A pooled item's life: enabled (InitItem resets it) → placed on a square → idle, swapped or
// falling → DestroyItem sets `destroying` → the destroy task scores it, reports it to the goals
// and, one frame later, runs its kind's Destroy → DestroyDelay either converts it into its
// pending kind, keeps it (StopDestroy) or gives it back to the pool.
//
// The concrete kinds (ItemSimple and the others) add the IItemInterface part. A bare Item has
// none, so it is never destroyed (it is not explodable).
//
// Template fields (all kinds): "currentType", "Combinable", "CombinableWithBonus",
// "DestroyByNeighbour", "scoreForItem", "SpawnAmount" (the cap shared by every item made from
// the template), "plusTime" (template path of the plus-five-seconds marker).
//
// Its parts: Item.cpp (identity, colour and kind, the shared interfaces), ItemMovement.cpp
// (swapping and falling), ItemDestroy.cpp (destruction).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blocks/IField.h"
#include "blocks/IMarmaladeTargetable.h"
#include "blocks/ISquareItemCommon.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"
#include "items/IColorChangable.h"
#include "items/ItemBehaviour.h"
#include "level/GameStateEvents.h"
#include "level/ItemForEditor.h"
#include "level/SpawnAmountObj.h"
#include "level/Vocabulary.h"
#include "pool/IPoolCounted.h"

namespace gumdrop::engine {
class Animator;
class AnimatorController;
class SceneObject;
class SpriteRenderer;
class TemplateLoadContext;
}  // namespace gumdrop::engine
namespace gumdrop::blocks {
class Square;
}  // namespace gumdrop::blocks
namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::level {
class LevelState;
class TemplateFields;
}  // namespace gumdrop::level
namespace gumdrop::matching {
class Combine;
}

namespace gumdrop::items {

class IColorableComponent;
class IColorGenerator;
class IItemGroup;
class IItemInterface;

// The shared interfaces of squares and items (blocks::ISquareItemCommon, IField,
// IMarmaladeTargetable) come with blocks::SquareItem, through ItemBehaviour.
class Item : public ItemBehaviour, public IColorChangable, public pool::IPoolCounted {
  GUMDROP_COMPONENT(Item)
 public:
  /// One point of a fall path (blocks::Waypoint: the field hands squares and items the same).
  using Waypoint = blocks::Waypoint;
  using Callback = std::function<void(Item*)>;

  Item();
  Item(const Item&) = default;
  ~Item() override;

  /// The two items of the swap in progress.
  static inline engine::WorldLocal<engine::Ref<Item>> usedItem;
  static inline engine::WorldLocal<engine::Ref<Item>> usedItemSecond;

  int instanceID = 0;
  bool Combinable = true;
  bool CombinableWithBonus = true;
  bool DestroyByNeighbour = false;
  int scoreForItem = 10;
  std::shared_ptr<level::SpawnAmountObj> SpawnAmount = std::make_shared<level::SpawnAmountObj>();
  mutable std::vector<engine::Ref<engine::SpriteRenderer>> SpriteRenderers;  // filled on first use
  engine::Ref<blocks::Square> square;
  engine::Ref<blocks::Square> previousSquare;
  bool needFall = false;
  engine::Ref<field::FieldBoard> field;
  bool dragThis = false;
  engine::Ref<engine::SceneObject> marmaladeTarget;
  engine::Vec3 mousePos;
  engine::Vec3 deltaPos;
  engine::Vec3 switchDirection;
  engine::Ref<blocks::Square> neighborSquare;
  engine::Ref<Item> switchItem;
  bool falling = false;
  level::ItemsTypes nextType = level::ItemsTypes::NONE;
  level::ItemsTypes currentType = level::ItemsTypes::NONE;
  level::ItemsTypes debugType = level::ItemsTypes::NONE;
  engine::Ref<engine::SceneObject> itemAnimTransform;  // child 0, or the item itself
  int orderInSequence = 0;
  bool canBePooled = true;
  int COLORView = 0;
  int COLOR = 0;
  bool justCreatedItem = false;
  engine::Ref<engine::Animator> anim;
  bool destroying = false;
  bool animationFinished = false;
  float xScale = 1;
  float yScale = 1;
  bool tutorialItem = false;
  bool tutorialUsableItem = false;
  bool globalExplEffect = false;
  bool destroyNext = false;
  bool dontDestroyOnThisMove = false;
  level::ItemForEditor itemForEditor;
  bool dontDestroyForThisCombine = false;
  /// A timeline director; the engine has no timelines, so this stays empty.
  engine::Ref<engine::Component> director;
  std::string plusTime;  // template path of the plus-five-seconds marker, "" for none
  engine::Ref<engine::SceneObject> plusTimeObj;
  engine::Ref<Item> explodedItem;
  bool destroyTaskStarted = false;
  int fallingID = 0;
  engine::Vec3 defaultTransformPosition;
  engine::Vec3 defaultTransformScale{1, 1, 1};
  engine::Quat defaultTransformRotation;
  engine::Ref<IColorableComponent> colorableComponent;
  int combinationID = -1;  // hash code of the explosion that made this item; -1 for none
  /// Which use of this pooled object the item is: the pool counts it on when it hands the
  /// object out and when it takes it back, so a handle on one candy (ItemUse) never reaches
  /// the next candy the pool makes of the same object.
  int poolGeneration = 0;
  /// The field queries' mark: the query that listed this item last (see FieldBoard::GetItems),
  /// so a list leaves out an item it already holds without searching itself.
  uint64_t listedByQuery = 0;
  /// Game time until which a landed item may still find groups (its landing check comes a
  /// little after it arrives); the turn counts the field as moving until then.
  double settleUntil = 0;
  /// The last fall path handed to StartFallingTo.
  std::vector<Waypoint> lastFallPath;

  // --- colour ---
  /// The colour component's colour, or the item's hash code when it has none (matches nothing).
  int color() const override;
  void SetColor(int value) override;
  void GenColor(IColorGenerator* generator);

  // --- kind ---
  level::ItemsTypes NextType() const { return nextType; }
  void SetNextType(level::ItemsTypes t) { nextType = t; }
  void SetJustCreatedItem(bool value) override;
  bool Explodable() const;
  void SetExplodable(bool value);
  void SetType(level::ItemsTypes newType, Callback callback, bool destroyBlock);
  /// Starts the conversion into `nextType` (nothing when it is NONE).
  void ChangeType(Callback callback, bool dontDestroyForThisCombine, bool destroyBlock);

  // --- destruction ---
  /// The only entry to destroying an item. `explodedItem` is the item whose explosion hits this
  /// one (none for a plain match); it makes the destruction go on where a plain match is refused.
  void DestroyItem(bool showScore = false, bool particles = true,
                   engine::Ref<Item> explodedItem = nullptr, bool explEffect = false);
  void StopDestroy();
  /// Quiet removal, without score or goals.
  void SmoothDestroy();
  void HideSprites(bool hide);
  void Hide(bool hide);
  std::vector<IItemInterface*> GetItemInterfaces() const;
  Item* GetLeftItem() const;
  Item* GetTopItem() const;
  void ResetAnimTransform();
  void ResetPackageAnimation(float seconds);
  void SetAnimationDestroyingFinished() { animationFinished = true; }
  void SetAppeared();
  void SetDissapeared() { SmoothDestroy(); }
  void OnNextMove();
  std::unique_ptr<Item> DeepCopy() const;
  /// In a time-limited level a fresh plain candy may carry a plus-five-seconds marker.
  void CheckPlusFive() override;

  // --- swapping (the player drags this item onto a neighbour) ---
  /// Turns the pointer's per-frame movement (previous minus current position, world units) into
  /// a swap with the neighbour the finger moved towards: (this, partner), or (none, none) when
  /// the movement is 0.1 or less.
  std::pair<Item*, Item*> SwitchDirection(engine::Vec3 delta);
  /// The swap task; runs on the level controller, so it outlives changes to the two items.
  engine::Task Switching();
  /// Both items back on their squares, the drag over and dragging unblocked.
  void ResetDrag();
  /// The swap activates bonus items even without a match.
  bool IsSwitchBonus() const;
  /// This item and `switchItem` are of kinds t1 and t2, in either order.
  bool ContainsBoth(level::ItemsTypes t1, level::ItemsTypes t2) const;
  /// This item is not t1 and `switchItem` is not t2.
  bool NotContainsBoth(level::ItemsTypes t1, level::ItemsTypes t2) const;
  /// Pause and draw order for a swap of two bonus items.
  void BonusesAnimation(Item* item1, Item* item2);
  /// Every item of the field with a pending kind turns into it (while playing).
  void CheckAndChangeTypes();
  /// The groups through this item; counted into the controller's combo.
  std::vector<std::shared_ptr<IItemGroup>> GetMatchesAround();

  // --- falling ---
  /// Starts a fall out of the square, or a diagonal slide past an obstacle. True when the item
  /// stays where it is for reasons that only a change of its square, the next one or the two
  /// diagonal candidates can undo (their items or layers).
  bool CheckSquareBelow();
  /// The diagonal slide; true when neither candidate could take the item (or the own square
  /// lets nothing out).
  bool CheckNearEmptySquares();
  bool CheckNearSquare(bool found, blocks::Square* sq);
  /// True when nothing can come into `sq` from above it in its sequence.
  bool GetBarrierBefore(blocks::Square* sq) const;
  std::vector<Waypoint> GenerateWaypoints(blocks::Square* target) const override;
  /// Starts a fall along `waypoints` unless one is on its way. (`animate` and `callback` are the
  /// fall task's own; the usual start passes true and nothing.)
  void StartFallingTo(std::vector<Waypoint> waypoints, bool animate = true,
                      std::function<void()> callback = {}) override;
  /// A two-point fall into the own square (a diagonal slide).
  void StartFallingSides();
  engine::Task FallingCor(std::vector<Waypoint> waypoints, bool animate,
                          std::function<void()> callback);
  void StopFallFinished();
  /// The idle hint's small nudge along the fall direction; `onDone` runs when it stops early and,
  /// after its first 0.05 s, at every step.
  void DirectionAnimation(std::function<void()> onDone);

  // --- the shared interfaces ---
  bool IsBottom() const override;
  const engine::Sprite* GetSprite() override;
  engine::SpriteRenderer* GetSpriteRenderer() const override;
  std::vector<engine::SpriteRenderer*> GetSpriteRenderers() const override;
  blocks::IFieldBoard* GetField() const override;
  void OnColorChanged(int c) override { COLOR = c; }
  engine::SceneObject* GetMarmaladeTarget() const override;
  void SetMarmaladeTarget(engine::SceneObject* target) override;
  engine::SceneObject* GetSceneObject() const override { return gameObject(); }
  Item* GetItem() const override { return const_cast<Item*>(this); }
  // blocks::SquareItem: what the squares read of an item and ask of it.
  level::ItemsTypes Kind() const override { return currentType; }
  bool IsDestroying() const override { return destroying; }
  bool IsFalling() const override { return falling; }
  bool NeedsFall() const override { return needFall; }
  bool IsJustCreated() const override { return justCreatedItem; }
  bool CanCombine() const override { return Combinable; }
  int FallingID() const override { return fallingID; }
  bool IsDestroyedByNeighbour() const override { return DestroyByNeighbour; }
  blocks::Square* BoundSquare() const override;
  int SpawnCap() const override { return SpawnAmount ? SpawnAmount->SpawnAmount : 0; }
  engine::Ref<Item> Handle() override { return this; }
  void PlaceOn(blocks::Square* on, const engine::Ref<field::FieldBoard>& onField) override;
  void SetNeedFall(bool value) override { needFall = value; }
  void SetFalling(bool value) override { falling = value; }
  void BindFor(blocks::Square* target, blocks::Square* from) override;
  void GenColorOrDefault(IColorGenerator* generator) override;
  void DestroyByHit() override { DestroyItem(false, true, nullptr, false); }
  bool CanBePooled() const override { return canBePooled; }
  void CountPoolUse() override { ++poolGeneration; }
  virtual void InitItem();
  /// After a successful swap, on the dragged item; a plain candy hands it to a bonus partner.
  virtual void Check(Item* item1, Item* item2);
  virtual void OnStopFall() {}

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;
  bool OnMessage(std::string_view method, const std::string& arg) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  /// Reads the fields every kind shares (for the kinds' own Load).
  void LoadItemFields(level::TemplateFields& fields);

 private:
  engine::Task RareUpdate();
  engine::Task AnimAwake();
  engine::Task DestroyCor(bool showScore, bool particles, engine::Ref<Item> exploded,
                          bool explEffect);
  engine::Task ChangeTypeCor(Callback callback, bool dontDestroy, bool destroyBlock);
  engine::Task SmoothDestroyCor();
  /// Takes an effect from the pool (or, when the pool has no such row, makes one that is freed
  /// after `lifetime`) at the item's position.
  engine::SceneObject* PlaceEffect(const char* tag, const char* templatePath, float lifetime);
  void ShowPopupScore(int value, engine::Vec3 position, int c);
  IItemInterface* TopInterface() const;

  const engine::AnimatorController* animController_ = nullptr;  // kept to re-attach it
  engine::TaskHandle rareUpdate_;
  // The diagonal offsets of CheckNearEmptySquares, for the flow direction they were made for.
  bool diagonalsKnown_ = false;
  engine::Vec2 diagonalsFor_;
  std::array<std::array<int, 2>, 2> diagonalCells_{};  // (columns, rows) on, first then second
  std::array<bool, 2> diagonalValid_{};
  // What the last look at the squares found when it left the item at rest for reasons only
  // a change of the watched squares can undo: while none of them, the item's square and its
  // pending fall changed, and no handle went null, the next look would find the same, so the
  // idle item skips it. A copied item starts without one.
  struct RestMemory {
    RestMemory() = default;
    RestMemory(const RestMemory&) {}
    RestMemory& operator=(const RestMemory&) {
      valid = false;
      return *this;
    }
    bool valid = false;
    bool needFall = false;
    uint64_t layerChanges = 0;   // Square::layerChanges at the look
    uint64_t invalidations = 0;  // the registry's count of handles gone null at the look
    const engine::ObjectRegistry* registry = nullptr;
    engine::ObjectId square, next, field;
    engine::Vec2 direction;
    std::array<const blocks::Square*, 4> watched{};  // own, next, the two diagonal candidates
    std::array<uint32_t, 4> writes{};                // their item links' write counts
  };
  RestMemory rest_;
  // The colour component the handle read last, while no handle of that World has gone null
  // since (the same handle then reads the same object): the every-frame colour copy reads it
  // without looking the handle up.
  struct KeptColorable {
    KeptColorable() = default;
    KeptColorable(const KeptColorable&) {}
    KeptColorable& operator=(const KeptColorable&) {
      registry = 0;
      return *this;
    }
    uint32_t registry = 0;  // the registry's number at the look; 0 for none
    uint64_t invalidations = 0;
    engine::ObjectId id;
    const IColorableComponent* object = nullptr;
  };
  KeptColorable keptColorable_;
  /// color(), with the colour component's handle read through keptColorable_.
  int KeptColor(const engine::ObjectRegistry& registry);
  std::array<const blocks::Square*, 2> diagonalSeen_{};  // the candidates of the last slide check
  /// The idle item's look at its squares, skipped while nothing it rests on changed.
  void LookAtSquares(const level::LevelState& lm, const blocks::Square& own, uint64_t layerChanges,
                     uint64_t invalidations);
  /// The rest of the remembered look still holds (the registry, the layers and the square are
  /// the same).
  bool RestsAsBefore(const blocks::Square& own) const;
  engine::TaskHandle directionTask_;
  engine::Task DirectionAnimationCor(std::function<void()> onDone);
  /// The groups this resting item completes are destroyed (its landing's check).
  void DestroyGroupsAround();
  /// A same-coloured neighbour still on its way when this item landed, by its use of the object
  /// and the square it was on: its own landing finds the group only if it comes to rest there.
  struct PassingNeighbour {
    engine::Ref<Item> item;
    int use = 0;
    engine::Ref<blocks::Square> at;
  };
  /// The landing's check, run once every passing neighbour has gone on or come to rest beside
  /// this item and had its own landing.
  engine::Task CheckAfterPassingNeighbours(std::vector<PassingNeighbour> passing, int use);
  level::GameStateEvents::Token nextMoveToken_ = 0;
};

}  // namespace gumdrop::items
