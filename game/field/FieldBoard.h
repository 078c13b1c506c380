// One playing field (a sub-level): the grid of squares built from one FieldData, with the links
// that make items flow through it.
//
// The level controller makes one per field of the level, gives it its description and an empty
// square array of maxRows * maxCols entries, places it and calls CreateField. Construction lays
// out the squares in a checker pattern, stacks their block layers, cuts the links across
// separators and between opposite flows, joins teleports, finds every square's entry square,
// cuts the field into fall sequences (each listed from its lowest square up) and centres the
// field on its pivot. Afterwards the links are fixed; only block layers and items change.
//
// Cell (col, row) is `squaresArray[col + row * maxCols]`; row 0 is the top row.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/IField.h"
#include "blocks/Square.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Task.h"
#include "items/Item.h"
#include "level/FieldData.h"

namespace gumdrop::items {
class IColorGenerator;
}  // namespace gumdrop::items
namespace gumdrop::targets {
class TargetComponent;
}
namespace gumdrop::matching {
class Combine;
}

namespace gumdrop::field {

class FieldBoard : public blocks::IFieldBoard {
  GUMDROP_COMPONENT(FieldBoard)
 public:
  /// Resource paths of the field's own pictures and templates.
  std::string squareTemplate = "Prefabs/Square";
  std::string squareSprite1 = "Sprites/Field/square_1";
  std::string outline1, outline2, outline3;  // outline pieces: the squares' "Border" is used
  float squareWidth = 1.2f;
  float squareHeight = 1.2f;
  engine::Vec2 firstSquarePosition{0, 0};
  std::vector<engine::Ref<blocks::Square>> squaresArray;  // entry col + row * maxCols
  engine::Ref<engine::SceneObject> GameField;
  std::set<const items::Item*> countedSquares;
  level::FieldData fieldData;
  engine::Ref<engine::SceneObject> pivot;
  int enterPoints = 0;
  bool IngredientsByEditor = false;
  items::IColorGenerator* colorGenerator = nullptr;  // owned by the level controller
  /// Fall sequences, each from its lowest square (index 0) up to its start.
  std::vector<std::vector<engine::Ref<blocks::Square>>> squareSequences;

  /// Fields: "squareTemplate", "squareSprite1" (resource paths), "squareWidth", "squareHeight",
  /// "firstSquarePosition".
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

  // --- construction ---
  void CreateField(items::IColorGenerator* generator);
  blocks::Square* CreateSquare(int col, int row, bool chessColor);

  // --- square look-ups ---
  /// The square at (col, row); nothing outside the field unless `safe`, which clamps first.
  blocks::Square* GetSquare(int col, int row, bool safe = false) const override;
  /// x is the column and y the row, rounded to the nearest (halves to even).
  blocks::Square* GetSquare(engine::Vec2 vector) const override;
  /// Every square in array order, holes included (the argument changes nothing).
  std::vector<blocks::Square*> GetSquares(bool withUndestroyble = false) const override;
  blocks::Square* GetEnterPoint(blocks::Square* square) const;
  std::vector<std::vector<blocks::Square*>> GetSquareSequence() const;
  std::vector<std::vector<blocks::Square*>> ListofSequences(
      const std::vector<blocks::Square*>& enterSquares) const;
  std::vector<blocks::Square*> GetSquareSequenceStep(
      const std::vector<blocks::Square*>& sequence) const;
  std::vector<blocks::Square*> GetCurrentSequence(const blocks::Square* square) const;
  std::vector<blocks::Square*> GetBottomRow() const;
  blocks::Square* GetTopSquareInCol(int col) const;
  std::vector<blocks::Square*> GetEmptySquares() const;
  /// The squares of row `row` from the left, holes left out; with `stopAtUndestroyable` the
  /// row ends at the first undestroyable block (where a striped candy's line stops).
  std::vector<blocks::Square*> GetRowSquare(int row, bool stopAtUndestroyable) const;
  /// The same for column `col`, from the top.
  std::vector<blocks::Square*> GetColumnSquare(int col, bool stopAtUndestroyable) const;
  /// The items of `square`'s row: from it to the right, then from it to the left (its own item
  /// twice), each run ending like GetRowSquare's.
  std::vector<items::Item*> GetRow(const blocks::Square* square, bool stopAtUndestroyable) const;
  /// The same for its column: from it down, then from it up.
  std::vector<items::Item*> GetColumn(const blocks::Square* square, bool stopAtUndestroyable) const;
  /// Every item of column `col`, from the top.
  std::vector<items::Item*> GetColumn(int col) const;
  /// `type` is a goal class name ("Gumdrop.Scripts.TargetScripts.SolidBlock"): the number of
  /// block layers of that kind on all squares.
  int CountSquaresByType(std::string_view type) const;
  std::vector<targets::TargetComponent*> GetTargetObjects() const;

  // --- item look-ups ---
  std::vector<items::Item*> GetItems(bool onlySimple = false,
                                     const std::vector<items::Item*>& exceptItems = {},
                                     bool nonDestroying = false) const override;
  /// GetItems into `out` (cleared first), so a caller that asks every frame reuses one buffer.
  void GetItemsInto(std::vector<items::Item*>& out, bool onlySimple = false,
                    const std::vector<items::Item*>& exceptItems = {},
                    bool nonDestroying = false) const;
  /// Calls `visit(item)` for each item of the field once, in the order of GetItems (an item
  /// bound for a square can still be held by the one it left: it is visited at the first).
  template <class Visit>
  void ForEachItem(Visit&& visit) const {
    const uint64_t query = NewItemQuery();
    for (const auto& s : squaresArray) {
      items::Item* it = s ? s->item.get() : nullptr;
      if (!it || it->listedByQuery == query) continue;
      it->listedByQuery = query;
      visit(it);
    }
  }
  /// Up to `count` distinct plain items that are not being destroyed, drawn at random.
  std::vector<items::Item*> GetRandomItems(int count) const;
  std::vector<items::Item*> GetAllExtaItems() const;
  std::vector<items::Item*> GetItemsByColor(int color) const;
  std::vector<items::Item*> GetLonelyItemsOrCage() const;
  std::vector<items::Item*> GetJustCreatedItems() const;
  std::vector<items::Item*> GetDestroyingItems() const;
  bool DestroyingItemsExist() const { return !GetDestroyingItems().empty(); }
  std::vector<items::Item*> GetItemsFromBottomOrder() const;
  /// Every same-coloured region of at least `matches` resting, combinable items (the match
  /// search around a square), column by column from the top; an item already found in this
  /// search starts no second one. `countedSquares` holds the items looked at.
  std::vector<std::vector<items::Item*>> GetMatches(level::FindSeparating separating, int matches);
  /// Every line of at least `count` plain items of one colour standing side by side in a row
  /// (no bonus item, none pending a conversion, being destroyed or falling), each line whole,
  /// rows from the top and lines from the left. A separator or border ends a line.
  std::vector<std::vector<items::Item*>> GetSimpleItemsInRow(int count) const;
  /// The squares of a block of cells, row by row: `rect.x`, `rect.y` are the column and row of
  /// its first cell, and it runs `rect.width` columns and `rect.height` rows further, both
  /// ends included. Cells outside the field are left out; holes are squares too.
  std::vector<blocks::Square*> GetFieldSeqment(engine::Rect rect) const;
  /// The nine cells of the 3 x 3 block centred on `square`, row by row; a cell outside the
  /// field is replaced by the nearest one inside, so at an edge some squares come twice.
  std::vector<blocks::Square*> GetSquaresAroundSquare(const blocks::Square* square) const;
  /// For each of those nine cells, the item that a line from the centre to the cell meets
  /// nearest the cell (items falling between squares included).
  std::vector<items::Item*> GetItemsAround8(const blocks::Square* square) const;
  /// The same and then the centre square's own item.
  std::vector<items::Item*> GetItemsAround9(const blocks::Square* square) const;
  /// A blast around `square` caused by `item1`: every item around it (GetItemsAround9) that is
  /// still on the field and matches or can be set off is destroyed with score, `item1` as the
  /// cause; then every square of the 3 x 3 block loses one layer.
  void DestroyItemsAround(blocks::Square* square, items::Item* item1);

  // --- placement and geometry ---
  engine::Vec2 GetCenter() const;
  void SetPivot();
  engine::Vec2 GetPosition() const;
  void SetPosY(float y);
  engine::Rect GetFieldRect() const;
  void SetPosition(engine::Vec3 pos);
  std::vector<blocks::Waypoint> GetWaypoints(blocks::Square* startSquare,
                                             blocks::Square* destSquare,
                                             std::vector<blocks::Square*> list) const override;
  // The rest of what squares and items ask of their field.
  const level::FieldData& Description() const override { return fieldData; }
  size_t CellCount() const override { return squaresArray.size(); }
  blocks::Square* SquareAt(size_t index) const override {
    return index < squaresArray.size() ? squaresArray[index].get() : nullptr;
  }
  float SquareHeight() const override { return squareHeight; }
  bool IngredientsPlacedByEditor() const override { return IngredientsByEditor; }
  std::set<const items::Item*>& SearchedItems() override { return countedSquares; }

  // --- items: the first fill, its clean-up, the starting marmalade, the reshuffle's recolouring
  // ---
  /// A plain candy (or, now and then, an ingredient) on `square`.
  items::Item* GenSimpleItem(bool falling, blocks::Square* square);
  /// The first fill: the designer's pre-placed items, then a plain candy on every free square.
  void GenerateNewItems(bool falling);
  /// Recolours until no line and no 2 × 2 block of one colour is left (pre-placed items keep
  /// their colour; with `excludeTutorialItems` the cleaning stops when only they still match),
  /// shows the items, waits for falls to end and reports the field ready (WaitForPopup).
  engine::Task DeleteMatches(bool excludeTutorialItems);
  /// Gives every item of the groups a new colour, pre-placed items excepted.
  void ChangeFoundCombines(const std::vector<std::vector<items::Item*>>& combines);
  /// Turns one random plain candy (not a pre-placed one) into a marmalade.
  void CreateMarmalade();
  /// New colours for every plain item on a square items can reach; bonus items keep theirs.
  void RegenItems(bool falling);
  /// Rounds of DeleteMatches so far (one per frame), and whether it has ended.
  int deleteMatchesRounds = 0;
  bool itemsReady = false;
  /// A clean-up that has not converged by then gives up with a warning rather than hang.
  static constexpr int kMaxDeleteMatchesRounds = 120;

  /// A member-wise copy whose squares are copies too (not placed in the scene; for look-ahead).
  std::unique_ptr<FieldBoard> DeepCopy() const;
  /// Destroys every square's item and every square.
  void Clear();

 protected:
  void OnEnable() override;

 private:
  /// A number no item query of this game has had yet (the items' `listedByQuery` mark).
  static uint64_t NewItemQuery();
  void SetOrderInSequence();
  void SetSquaresGroups();
  std::vector<std::shared_ptr<blocks::Square>> copiedSquares_;  // owned squares of a DeepCopy
};

}  // namespace gumdrop::field
