// One cell of a field, and — as the same class — each block layer lying on a cell.
//
// A cell decides every field rule: whether an item may enter or leave it, which cells are its
// neighbours (separators and borders between opposite flows cut the link), which item stands on
// it, which layers lie on it and what a hit does to them. Movement rules always read the top
// layer (GetSubSquare), never the cell's `type`.
//
// A block layer (jelly, wire, solid block, marshmallow, big block, growing block, chocolate
// spawner) is a Square on its own scene object, a child of the cell that made it, listed in the
// cell's `subSquares` (bottom first). A big block is one layer object shared by the lists of all
// the cells it covers. Layers come from the templates "Blocks/<kind>"; a kind with several looks
// carries a LayeredBlock listing one template per layer.
//
// The cell's scene object is scaled so that one cell is `kCellPitchLocal` local units wide;
// layer templates are drawn at that size.
//
// The class is written in parts: Square.cpp (the cell, its links and its item), SquareLayers.cpp
// (the layer stack, hits and clears), SquareRefill.cpp (item creation, the entry refill and
// spawners), SquareFall.cpp (the fall rules) and SquareDecorations.cpp (what the field builds
// with a cell).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "blocks/IField.h"
#include "blocks/IMarmaladeTargetable.h"
#include "blocks/ISquareItemCommon.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/SingleSpawn.h"
#include "level/SquareBlocks.h"
#include "level/SquareTypeLayer.h"
#include "level/Vector2Int.h"
#include "level/Vocabulary.h"
#include "spawner/Disperser.h"

namespace gumdrop::engine {
class SceneObject;
class SpriteRenderer;
}  // namespace gumdrop::engine
namespace gumdrop::items {
class Item;
class IColorGenerator;
}  // namespace gumdrop::items
namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::level {
class ItemForEditor;
class LevelData;
}  // namespace gumdrop::level
namespace gumdrop::targets {
class TargetCounter;
}

namespace gumdrop::blocks {

class SquareItem;
class TeleportDirector;

/// A square's item handle that counts its writes: reads as the handle, and every assignment
/// (through Square::SetItem or directly, whoever makes it) moves `writes`, so an idle item
/// knows whether the squares it rests on changed since it last looked.
class ItemLink : public engine::Ref<items::Item> {
 public:
  ItemLink() = default;
  ItemLink(const ItemLink&) = default;  // a copied square's link, with its count
  ItemLink& operator=(const ItemLink& o) { return *this = static_cast<const Ref&>(o); }
  ItemLink& operator=(const engine::Ref<items::Item>& r) {
    Ref::operator=(r);
    ++writes_;
    return *this;
  }
  void Reset() { *this = engine::Ref<items::Item>(); }
  uint32_t writes() const { return writes_; }

 private:
  uint32_t writes_ = 0;
};

// Squares and items answer the goals, the marmalade and the field through the same interfaces.
class Square : public engine::Component,
               public blocks::ISquareItemCommon,
               public blocks::IField,
               public blocks::IMarmaladeTargetable {
  GUMDROP_COMPONENT(Square)
 public:
  /// Width of one cell in the cell's own local units (the cell object is scaled down to the
  /// field's pitch); a layer covering w x h cells is centred over them with it.
  static constexpr float kCellPitchLocal = 1.95f;
  /// Sorting layer and base orders of what the field draws.
  static constexpr const char* kSortingLayer = "Default";
  static constexpr int kCellOrder = 0;
  static constexpr int kBorderOrder = 1;
  static constexpr int kSeparatorOrder = 2;
  static constexpr int kItemOrder = 10;
  static constexpr int kAboveItemOrder = 20;

  // --- cell coordinates and kind ---
  int row = 0;
  int col = 0;
  level::SquareTypes type = level::SquareTypes::EmptySquare;

  // --- layers ---
  std::vector<engine::Ref<Square>> subSquares;  // bottom first; the last one is the top
  engine::Ref<Square> mainSquare;               // on a layer: the cell that made it
  int hashCode = 0;                             // on a layer: the hash code of that cell

  // --- item link (write through SetItem) ---
  ItemLink item;

  /// This World's count of changes to layer stacks and cells' kinds; an idle item looks at its
  /// squares again after any of them.
  static inline engine::WorldLocal<uint64_t> layerChanges{0};
  /// A layer stack changed (or a cell's kind): counts into `layerChanges`.
  static void NoteLayersChanged() { ++layerChanges; }

  // --- authored on the template ---
  int score = 0;
  bool canMoveIn = true;
  bool canMoveOut = true;
  bool undestroyable = false;
  bool cannotBeDestroy = false;
  bool aboveItem = false;
  level::Vector2Int sizeInSquares{1, 1};
  // Decorations, as resource paths (loaded when first needed).
  std::string mask = "Prefabs/Mask";
  std::string teleportEffect = "Prefabs/Teleport";
  std::string separatorSprite = "Sprites/Field/separator";
  std::string borderSprite = "Sprites/Field/border";
  std::string arrowTemplate = "Prefabs/Arrow";

  // --- hits ---
  int destroyIteration = 0;
  engine::Ref<engine::SceneObject> marmaladeTarget;

  // --- flow and sequences (written by the field) ---
  engine::Ref<field::FieldBoard> field;
  engine::Vec2 direction{0, -1};
  bool isEnterPoint = false;
  engine::Ref<Square> enterSquare;
  engine::Ref<Square> nextSquare;
  level::Vector2Int teleportDestinationCoord = level::SquareBlocks::kNoLink;
  engine::Ref<Square> teleportDestination;
  engine::Ref<Square> teleportOrigin;
  int orderInSequence = 0;
  std::vector<engine::Ref<Square>> sequence;
  std::vector<engine::Ref<Square>> sequenceBeforeThisSquare;
  bool linkedEnterSquare = false;
  std::vector<engine::Vec2> directionRestriction;
  bool bottomRow = false;
  bool isSquareToClear = false;
  /// Group of the direction-cloud effect: cells of one flow direction in one row across it.
  int squaresGroup = 0;
  engine::Ref<engine::SceneObject> border;  // the "Border" template, loaded at creation
  engine::Ref<TeleportDirector> teleport;
  engine::Ref<engine::SceneObject> arrow;

  // --- spawner and item generation ---
  bool isSpawnerPoint = false;
  level::SingleSpawn SpawnerType;
  float SpawnPersentage = 0;
  float SpawnPersentage_2 = 0;
  engine::Ref<engine::SceneObject> SpawnerObject;
  /// The special kind this spawner threw last (a spawner of two kinds never repeats one).
  level::Spawners Prev = level::Spawners::None;
  /// The spawner's picture, made by CreateSpawner from `spawnerTemplate`.
  engine::Ref<spawner::Disperser> Spawner;
  std::string spawnerTemplate = "Prefabs/Spawner";
  /// An ingredient spawner generates on every other refill; this is the alternation flag.
  bool SpawnOneByOne = false;
  level::IngredientType CurrentIngredientType = level::IngredientType::ingredient_01;
  items::IColorGenerator* colorGenerator = nullptr;  // owned by the level controller
  /// How many times emptying this entry square asked for a refill (see CheckNullItem).
  int refillRequests = 0;

  /// Fields: "kind" (the SquareTypes number of a layer), "score", "canMoveIn", "canMoveOut",
  /// "undestroyable", "cannotBeDestroy", "aboveItem", "sizeInSquares" [columns, rows],
  /// "direction", and the decoration paths "mask", "teleportEffect", "separatorSprite",
  /// "borderSprite", "arrowTemplate".
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

  // --- layer and movement queries (all read the top layer) ---
  Square* GetSubSquare();
  const Square* GetSubSquare() const;
  Square* GetDeepestSubSquareAboveItem() const;
  bool CanGoInto() const;
  bool CanGoOut() const;
  bool IsObstacle() const;
  bool IsFree() const;
  bool IsNone() const { return type == level::SquareTypes::NONE; }
  bool IsUndestroyable() const;
  bool IsHaveDestroybleObstacle() const;
  bool IsAvailable() const;
  bool IsTypeExist(level::SquareTypes t) const;
  engine::Vec2 GetPosition() const { return {static_cast<float>(col), static_cast<float>(row)}; }
  // ISquareItemCommon: the lowest square of its fall sequence; the top layer's picture.
  bool IsBottom() const override { return orderInSequence == 0; }
  const engine::Sprite* GetSprite() override;
  engine::SpriteRenderer* GetSpriteRenderer() const override;
  std::vector<engine::SpriteRenderer*> GetSpriteRenderers() const override;
  // IField.
  IFieldBoard* GetField() const override;
  // IMarmaladeTargetable: the flight aimed at this cell, and the item it would hit.
  engine::SceneObject* GetMarmaladeTarget() const override;
  void SetMarmaladeTarget(engine::SceneObject* target) override;
  engine::SceneObject* GetSceneObject() const override { return gameObject(); }
  items::Item* GetItem() const override;

  // --- neighbours ---
  Square* GetNeighborBottom(bool considerRestrictions = true, bool safe = false) const;
  Square* GetNeighborTop(bool considerRestrictions = true, bool safe = false) const;
  Square* GetNeighborLeft(bool considerRestrictions = true, bool safe = false) const;
  Square* GetNeighborRight(bool considerRestrictions = true, bool safe = false) const;
  bool IsDirectionRestricted(engine::Vec2 dir) const;
  std::vector<Square*> GetAllNeghborsCross() const;
  std::vector<Square*> GetVerticalNeghbors() const;
  engine::Vec2 GetReverseDirection() const;
  Square* GetNextSquare(bool safe = false) const;
  Square* GetPreviousSquare(bool safe = false) const;
  /// Splits cross-connected cells of this cell's direction into rows across the flow, starting
  /// a new group at this cell unless it is already grouped (`forPair`: only this cell's group).
  void GetGroupsSquare(std::vector<std::vector<Square*>>& groups, std::vector<Square*>* group,
                       bool forPair);

  // --- item link ---
  /// The item property's write: links the item, orders drawing, and asks an emptied entry
  /// square for a refill.
  void SetItem(SquareItem* value);

  // --- layers ---
  /// The layer templates of a kind: the first `layer` + 1 of its LayeredBlock (all with -1), or
  /// the kind's template itself; empty when the kind has none.
  static std::vector<engine::SceneObject*> GetBlockTemplate(level::SquareTypes sqType, int layer);
  static int GetLayersCount(level::SquareTypes sqType);
  /// Stacks the layers of the cell's description (once, while the field is built).
  void SetType(const level::SquareBlocks& sqBlock);
  /// Adds `sqLayer` layers of `type` (jelly spread during play) and then an obstacle.
  void SetType(level::SquareTypes type, int sqLayer, level::SquareTypes obstacleType, int obLayer);
  void CreateSubblock(level::SquareTypes type, engine::SceneObject* blockTemplate, int index,
                      const level::SquareTypeLayer& layerSquare);
  void CreateObstacle(level::SquareTypes obstacleType, int obLayer);
  void GenSpiral();

  // --- hits and clears ---
  void DestroyBlock(bool destroyTarget = false);
  void CheckBigBlockCleared();
  engine::Task CheckClearTarget();
  /// Asked of a layer: it is the top layer of every cell listing it, none of them with a spiral.
  bool IsCleared() const;

  // --- fall support ---
  /// Starts the fall of the item on this square when the square after it is free. True when
  /// it leaves the item for a reason read from this square and the next one only (nothing to
  /// let out, or a next square that takes nothing).
  bool CheckFallOut();
  Square* GetNextSquareRecursively(const Square* originSquare);
  items::Item* GetItemAbove() const;
  bool IsItemAbove() const;
  bool IsHaveItemsAbove() const;
  bool IsHaveSolidAbove() const;
  bool IsHaveFallingItemsAbove() const;
  bool AnyFallingItemsInSeq(int color) const;
  bool AnyFallingItemsAround(int color) const;

  // --- field construction (called by FieldBoard::CreateField) ---
  void SetBorderDirection();
  void SetTeleports();
  void SetSeparators();
  void SetOutline();
  void SetDirection();
  void CreateTeleports();
  void CreateSpawner();
  void SetMask();
  void CreateArrow(bool enterArrow);
  /// The setup of the square's first frame: name, arrows and exits, clear marks. Run by Start;
  /// public so the field can run it at once when it needs the result in the same frame.
  void FirstFrameSetup();

  // --- item creation ---
  /// The one way an item comes into being: an item of `itemType` from the object pool (a plain
  /// candy, or now and then an ingredient, for NONE) on this square, coloured `color` (-1: the
  /// colour generator chooses). `falling` makes it start one square before this one, against
  /// the flow, and fall in. `squareBlockItem` is the designer's pre-placed item, if any;
  /// `noAnim` skips the bonus-appear animation. Null on a closed hole or when the pool has none.
  items::Item* GenItem(bool falling, level::ItemsTypes itemType = level::ItemsTypes::NONE,
                       int color = -1, const level::ItemForEditor* squareBlockItem = nullptr,
                       bool noAnim = false);
  /// The entry square's refill: every frame until the square holds an item again, a plain
  /// candy, the spawner's special or an ingredient.
  engine::Task CheckNullItem();
  /// The spawner's draw: one of its two kinds by their chances, or None for a plain candy. A
  /// spawner of two kinds never throws the same special twice in a row.
  level::Spawners getSpawnersProbability(const level::SingleSpawn& singleSpawn);
  /// The item kind a spawner kind throws (the two enumerations number the kinds differently).
  static level::ItemsTypes SpawnedKind(level::Spawners k);
  /// Now and then an ingredient for a plain request while an ingredient goal is open; null
  /// otherwise (never on the bottom square of a sequence, never past the template's cap).
  engine::SceneObject* GetIngredientItem();
  /// An ingredient spawner's refill: the ingredient of that kind's goal when none is on the
  /// field or on its way to the goal, else a plain candy. Returns what was made.
  items::Item* GenIngredientOneByOne(level::IngredientType ingredientType);
  /// The same for a goal picked at random.
  items::Item* GenIngredientOneByOne();
  /// How strongly colour `col` already lines up next to this square: 2 or more means a new item
  /// of that colour here would complete a line.
  int GetMatchColorAround(int col) const;

  // --- matches ---
  /// The same-colour region around this square's item: every combinable, resting item of that
  /// colour connected to it through neighbours; empty when it holds fewer than `matches` items.
  /// The items looked at are counted into the field's searched items.
  std::vector<items::Item*> FindMatchesAround(
      level::FindSeparating separating = level::FindSeparating::NONE, int matches = 3);
  /// One step of the region search: adds this square's item to `countedSquares` (in the order
  /// found) when it belongs to the region of colour `spr_COLOR`, then the neighbours' items.
  void FindMoreMatches(int spr_COLOR, std::vector<items::Item*>& countedSquares,
                       std::set<const items::Item*>& counted, level::FindSeparating separating);

  /// "Square_<col>_<row>" for logs.
  std::string ToString() const;
  /// A direction equal to `b` (squared length of the difference below 1e-10).
  static bool SameDirection(engine::Vec2 a, engine::Vec2 b);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  uint64_t spiralToken_ = 0;
  bool ownsDecorations_ = false;  // set by the field on the cells it creates
  bool firstFrameDone_ = false;
  friend class field::FieldBoard;

  Square* Neighbor(int dc, int dr, engine::Vec2 restriction, bool considerRestrictions,
                   bool safe) const;
  void RestrictSide(engine::Vec2 side);
  engine::SceneObject* AddSideSprite(const std::string& name, const std::string& spritePath,
                                     engine::Vec2 side, int order);
  void ApplyItemOrder();
  engine::SceneObject* MakeLayerObject(engine::SceneObject* blockTemplate, level::SquareTypes type,
                                       Square* owner);
  void InsertLayer(Square* owner, Square* layer, level::SquareTypes kind);
  bool ScoreAndRemoveTop(Square* top);
  /// GenItem's work, handing back the item as the squares see it.
  SquareItem* MakeItem(bool falling, level::ItemsTypes itemType, int color,
                       const level::ItemForEditor* squareBlockItem, bool noAnim);
  float DirectionAngle() const;
  static level::LevelData* CurrentLevelData();
};

}  // namespace gumdrop::blocks
