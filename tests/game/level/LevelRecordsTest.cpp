/*
 * Pins down the rules of the level records without any files or a running world: default values,
 * turning older cells into layer stacks, cell lookup, adding and removing fields, the save string
 * and separator sides. The conversion tests wrap a single cell in a one-by-one field, convert it
 * and compare the resulting stack of square types. Conversion depends on state left in the field
 * and the cell, so several tests set that state first to show when it must do nothing.
 */
#include <gtest/gtest.h>

#include "level/FieldData.h"
#include "level/LevelData.h"
#include "level/SquareBlocks.h"
#include "level/SubTargetContainer.h"

using namespace gumdrop;
using namespace gumdrop::level;

namespace {

// Reduces a cell's layers to their types in stored order, so a stack can be compared as a plain
// list while the other layer members are ignored.
std::vector<SquareTypes> Stack(const SquareBlocks& cell) {
  std::vector<SquareTypes> out;
  for (const auto& l : cell.blocks) out.push_back(l.squareType);
  return out;
}

// The layer count stays at its default 0, which marks the field as not yet converted. A nonzero
// count would make ConvertToLayered leave it alone.
FieldData OneCellField(SquareBlocks cell) {
  FieldData f;
  f.maxRows = 1;
  f.maxCols = 1;
  f.levelSquares = {cell};
  return f;
}

}  // namespace

TEST(LevelRecords, NewRecordsHaveTheirDefaults) {
  FieldData field;
  // A new field already holds 81 cells although its rows and columns are 0, so code that sets its
  // own size has to replace the list too.
  EXPECT_EQ(field.levelSquares.size(), 81u);
  EXPECT_EQ(field.bombTimer, 15);
  EXPECT_EQ(field.layers, 0);
  EXPECT_EQ(field.maxRows, 0);
  EXPECT_EQ(field.maxCols, 0);

  SquareBlocks cell;
  EXPECT_EQ(cell.blockLayer, 1);
  EXPECT_EQ(cell.obstacleLayer, 1);
  EXPECT_EQ(cell.block, SquareTypes::NONE);
  EXPECT_EQ(cell.teleportCoordinatesLinked, (Vector2Int{-1, -1}));
  EXPECT_EQ(cell.teleportCoordinatesLinkedBack, (Vector2Int{-1, -1}));
  EXPECT_FALSE(cell.item.IsPlaced());
  EXPECT_EQ(cell.separatorIndexes, (std::array<bool, 4>{false, false, false, false}));

  LevelData level;
  EXPECT_EQ(level.limit, 25);
  EXPECT_EQ(level.colorLimit, 5);
  EXPECT_EQ(level.limitType, LIMIT::MOVES);
  EXPECT_EQ(level.star1, 100);
  EXPECT_EQ(level.star2, 300);
  EXPECT_EQ(level.star3, 500);
  EXPECT_EQ(level.ingrCountTarget, (std::array<int32_t, 2>{0, 0}));
  EXPECT_TRUE(level.fields.empty());
  EXPECT_FALSE(level.target.has_value());
  EXPECT_NE(FieldData().hashCode, field.hashCode) << "each record has its own identity";
}

TEST(LevelRecords, OlderCellTurnsIntoLayersOnce) {
  SquareBlocks cell;
  cell.block = SquareTypes::SugarSquare;
  cell.blockLayer = 2;
  cell.obstacle = SquareTypes::SolidBlock;
  cell.obstacleLayer = 3;
  FieldData field = OneCellField(cell);
  field.ConvertToLayered();
  // An EmptySquare base comes first, then blockLayer copies of the block, then obstacleLayer
  // copies of the obstacle: 1 + 2 + 3 = 6 layers.
  std::vector<SquareTypes> expected = {SquareTypes::EmptySquare, SquareTypes::SugarSquare,
                                       SquareTypes::SugarSquare, SquareTypes::SolidBlock,
                                       SquareTypes::SolidBlock,  SquareTypes::SolidBlock};
  EXPECT_EQ(Stack(field.levelSquares[0]), expected);
  EXPECT_EQ(field.layers, 6);
  field.ConvertToLayered();
  EXPECT_EQ(Stack(field.levelSquares[0]), expected) << "converting again changes nothing";
  EXPECT_EQ(field.layers, 6);
}

TEST(LevelRecords, ConversionCases) {
  struct Case {
    const char* what;
    SquareTypes block;
    int32_t blockLayer;
    SquareTypes obstacle;
    int32_t obstacleLayer;
    std::vector<SquareTypes> stack;
  };
  // A NONE block makes the cell a hole, and even an obstacle with count 2 is then ignored. Other
  // cells get the EmptySquare base, and a block or obstacle adds to it only when its type is
  // neither NONE nor EmptySquare and its count is above zero.
  const std::vector<Case> cases = {
      {"hole stays without layers", SquareTypes::NONE, 1, SquareTypes::SolidBlock, 2, {}},
      {"plain square",
       SquareTypes::EmptySquare,
       1,
       SquareTypes::NONE,
       1,
       {SquareTypes::EmptySquare}},
      {"obstacle EmptySquare adds nothing",
       SquareTypes::EmptySquare,
       1,
       SquareTypes::EmptySquare,
       3,
       {SquareTypes::EmptySquare}},
      {"layer count 0 adds nothing",
       SquareTypes::JellyBlock,
       0,
       SquareTypes::WireBlock,
       0,
       {SquareTypes::EmptySquare}},
      {"negative count adds nothing",
       SquareTypes::JellyBlock,
       -4,
       SquareTypes::NONE,
       1,
       {SquareTypes::EmptySquare}},
      {"jelly and wire",
       SquareTypes::JellyBlock,
       1,
       SquareTypes::WireBlock,
       1,
       {SquareTypes::EmptySquare, SquareTypes::JellyBlock, SquareTypes::WireBlock}},
  };
  for (const Case& c : cases) {
    SquareBlocks cell;
    cell.block = c.block;
    cell.blockLayer = c.blockLayer;
    cell.obstacle = c.obstacle;
    cell.obstacleLayer = c.obstacleLayer;
    FieldData field = OneCellField(cell);
    field.ConvertToLayered();
    EXPECT_EQ(Stack(field.levelSquares[0]), c.stack) << c.what;
    // With a single cell the field's layer count equals that cell's stack height, so a hole leaves
    // it at 0.
    EXPECT_EQ(field.layers, static_cast<int32_t>(c.stack.size())) << c.what;
  }
}

TEST(LevelRecords, LayeredCellsAndConvertedFieldsAreLeftAlone) {
  SquareBlocks layered;
  layered.block = SquareTypes::SolidBlock;  // older fields still set, but the stack wins
  layered.blocks = {{SquareTypes::EmptySquare, false, {}, false, {}},
                    {SquareTypes::Marshmello, false, {}, false, {}}};
  // This field still has a layer count of 0, so it is the cell's existing stack that prevents
  // conversion. The second half tests the other guard, a nonzero count on the field with an empty
  // stack in the cell.
  FieldData field = OneCellField(layered);
  field.ConvertToLayered();
  EXPECT_EQ(Stack(field.levelSquares[0]),
            (std::vector<SquareTypes>{SquareTypes::EmptySquare, SquareTypes::Marshmello}));

  SquareBlocks older;
  older.block = SquareTypes::SugarSquare;
  FieldData converted = OneCellField(older);
  converted.layers = 3;  // already converted when authored
  converted.ConvertToLayered();
  // Had conversion run, the default blockLayer of 1 would have given EmptySquare and SugarSquare.
  EXPECT_TRUE(converted.levelSquares[0].blocks.empty());
}

TEST(LevelRecords, AddLayersIsCappedSoAStrayNumberCantExplode) {
  SquareBlocks cell;
  // Two billion still fits in a 32-bit int, so the call tests the cap and not an overflow. The
  // cell starts without layers, so its final size is the cap itself.
  FieldData::AddLayers(cell, SquareTypes::SolidBlock, 2000000000);
  EXPECT_EQ(cell.blocks.size(), static_cast<size_t>(FieldData::kMaxLayers));
}

TEST(LevelRecords, GetBlockIndexesRowMajor) {
  LevelData level;
  FieldData& field = level.AddNewField();
  field.maxCols = 7;
  field.maxRows = 4;
  field.levelSquares.assign(28, SquareBlocks{});
  // Each cell stores its own list index in position.x, so a lookup reveals which cell it reached.
  for (size_t i = 0; i < field.levelSquares.size(); ++i)
    field.levelSquares[i].position = {static_cast<int32_t>(i), 0};
  ASSERT_NE(level.GetBlock(2, 3), nullptr);
  // GetBlock takes row, then column: 2 * 7 + 3 = 17. With the two swapped it would be 3 * 7 + 2 =
  // 23. Row 4 gives 28, one past the last index, 27.
  EXPECT_EQ(level.GetBlock(2, 3)->position.x, 17);
  EXPECT_EQ(level.GetBlock(Vector2Int{3, 2})->position.x, 17) << "x is the column, y the row";
  EXPECT_EQ(level.GetBlock(4, 0), nullptr) << "past the last cell";
  EXPECT_EQ(level.GetBlock(-1, 0), nullptr);
  EXPECT_EQ(level.maxCols(), 7);
  level.SetMaxRows(5);
  EXPECT_EQ(level.maxRows(), 5);
  // GetField also changes which field is current, even when the lookup fails. That is why the same
  // level has no cell at (0, 0) afterwards, and why these two checks must come last.
  EXPECT_EQ(level.GetField(3), nullptr) << "no fourth field";
  EXPECT_EQ(level.GetBlock(0, 0), nullptr) << "no current field, no cell";
}

TEST(LevelRecords, FieldsAreAddedAndRemovedAtTheEnd) {
  LevelData level;
  level.AddNewField().subLevel = 1;
  level.AddNewField().subLevel = 2;
  level.RemoveField();
  ASSERT_EQ(level.fields.size(), 1u);
  // The field added first remains, so removal takes the last one.
  EXPECT_EQ(level.fields[0].subLevel, 1);
  level.RemoveField();
  level.RemoveField();  // nothing left to remove
  EXPECT_TRUE(level.fields.empty());
}

TEST(LevelRecords, SaveStringListsSubGoalCounts) {
  LevelData level;
  EXPECT_EQ(level.GetSaveString(), "");
  level.subTargetsContainers.emplace_back("Items/Item", 3, "");
  level.subTargetsContainers.emplace_back("Items/Item", 10, "");
  // Each count is followed by a slash, the last one included, so 3 and 10 give "3/" and "10/".
  // With no sub-goals the string is empty.
  EXPECT_EQ(level.GetSaveString(), "3/10/");
}

// Indexes 0 and 1 are the sides along x and count as rotated; 2 and 3 are the sides along y, with
// 2 on the positive side. An index beyond these four gives a zero offset.
TEST(LevelRecords, SeparatorSides) {
  EXPECT_TRUE(SquareBlocks::IsSeparatorRotated(0));
  EXPECT_TRUE(SquareBlocks::IsSeparatorRotated(1));
  EXPECT_FALSE(SquareBlocks::IsSeparatorRotated(2));
  EXPECT_FALSE(SquareBlocks::IsSeparatorRotated(3));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(0), (engine::Vec2{-1, 0}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(1), (engine::Vec2{1, 0}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(2), (engine::Vec2{0, 1}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(3), (engine::Vec2{0, -1}));
  EXPECT_EQ(SquareBlocks::GetSeparatorOffsetSimple(4), (engine::Vec2{0, 0}));
}
