// Striped candies and packages: the areas their blasts take, alone and paired by a swap; wire,
// jelly and undestroyable blocks in their way; the package's hold on falling; chains of bonus
// items; and every pairing coming to rest with the player free to move again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "items/IItemInterface.h"
#include "items/Item.h"
#include "items/ItemDestroyAnimation.h"
#include "items/ItemUse.h"
#include "level/GoalReports.h"
#include "pool/PooledEffect.h"
#include "support/GameHarness.h"
#include "support/TempDataRoot.h"
#include "system/AdditionalSettings.h"
#include "system/SoundBase.h"

namespace gumdrop {
namespace {

using blocks::Square;
using core::LevelManager;
using harness::GameHarness;
using items::Item;
using items::ItemUse;
using level::ItemsTypes;
using level::SquareTypes;

// A 9 x 9 field of empty cells flowing down, the top row bringing new candies, with a few blocks:
// 'U' an undestroyable block, 'J' jelly, 'W' one layer of wire (over an empty cell).
const char* const kBlocks[9] = {
    ".........",  //
    "..J......",  // jelly at (2, 1)
    ".........",  //
    ".........",  //
    "......U..",  // an undestroyable block at (6, 4)
    ".........",  //
    "....W....",  // wire at (4, 6)
    ".........",  //
    ".........",  //
};

// Builds the level file from the kBlocks drawing, so the map above is the one place to move a
// block. Cells are written row by row from the top, with "position" as column then row, while
// kBlocks is indexed row first.
std::string LevelFile() {
  std::string cells;
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 9; ++col) {
      const char c = kBlocks[row][col];
      std::string cell = R"({"direction": [0, -1], "position": [)" + std::to_string(col) + ", " +
                         std::to_string(row) + "]";
      // Only the nine cells of row 0 are marked as entrances, so refills have to come in at the
      // top and fall through the column.
      if (row == 0) cell += R"(, "enterSquare": true)";
      if (c == 'J')
        cell += R"(, "block": 6, "blocks": [{"squareType": 1}, {"squareType": 6}])";
      else if (c == 'U')
        cell += R"(, "block": 1, "obstacle": 8, "obstacleLayer": 1)";
      else if (c == 'W')
        cell += R"(, "block": 1, "obstacle": 3, "obstacleLayer": 1)";
      else
        cell += R"(, "block": 1)";
      // The separator goes in front of a cell and is left out while the text is empty, so no comma
      // trails after the last one, which strict JSON would refuse. The brace closes the cell
      // opened in the raw string above.
      cells += (cells.empty() ? "" : ",\n") + cell + "}";
    }
  // The colour limit of 5 matches the modulus in BaseColor. The goal of 900 is far more than a
  // case collects, so a blast does not win the level halfway through a test.
  return R"({"levelData": {"Name": "Bonus items", "levelNum": 6, "limit": 500, "colorLimit": 5,
    "star1": 100, "star2": 200, "star3": 300, "target": {"name": "CollectItems"},
    "subTargetsContainers": [{"targetTemplate": "Items/Item", "count": 900, "preCount": 900,
                              "extraObject": "Sprites/Targets/candy_red", "color": 0}],
    "fields": [{"maxRows": 9, "maxCols": 9, "subLevel": 1, "levelSquares": [)" +
         cells + "]}]}}";
}

// Goes with the level file: the count of 900 and the red candy's sprite appear in both, and should
// be changed together.
const char* const kGoals = R"({"targets": [{"targetType": {"type": 0},
    "sprites": [{"icon": "Sprites/Targets/candy_red", "uiSprite": true}],
    "CountDrawer": {"count": 900}}]})";

// Neighbours along a row differ by 1 and along a column by 2 (of five colours): no line anywhere,
// and none after a whole row or column has gone and what stood above has fallen in.
int BaseColor(int col, int row) {
  // At (3, 4) this gives (3 + 8) % 5 = 1, to its right 2 and below it 3. When a row between two
  // others goes, the candies that meet are 4 apart, which is still not 0 modulo 5.
  return (col + 2 * row) % 5;
}

// One item to lay over the plain candies. The coordinates are column first, and an entry that
// leaves out the colour gets colour 1.
struct Placed {
  const char* tag;
  int col, row;
  int color = 1;
};

// A case runs in a fixed order: LayOut, set something off, step while watching, then
// StepUntilStill. One level serves all the cases of a test, so whatever a case changes beyond the
// candies and the wire has to be put back by the test itself.
class StripedPackageTest : public ::testing::Test {
 protected:
  // The data folder has to be complete before the harness is built on it, and the level has to be
  // at rest before the tests start taking squares and items from it.
  void SetUp() override {
    data.CopyAllGameData();
    // Written after the bulk copy, so this layout is the one that stands for level 6. The number
    // appears in both file names, in "levelNum" and in the PlayLevel call.
    data.Write("Levels/Level_6.json", LevelFile());
    data.Write("Levels/Targets/TargetLevel6.json", kGoals);
    GameHarness::Options o;
    o.dataRoot = data.path();
    game = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(game->PlayLevel(6));
    ASSERT_TRUE(game->StepUntilStill());
    lm = game->levelManager();
    field = lm->field();
    ASSERT_NE(field, nullptr);
    // The laid field has no move: the move finder would reshuffle it a second into a case.
    field->fieldData.noRegenLevel = true;
    // These three checks tie the drawing to the loaded field: if a block code in LevelFile were
    // read differently, the setup would stop here instead of the blast tables failing in confusing
    // ways.
    ASSERT_EQ(field->GetSquare(6, 4)->type, SquareTypes::UndestrBlock);
    ASSERT_EQ(field->GetSquare(2, 1)->type, SquareTypes::JellyBlock);
    ASSERT_EQ(field->GetSquare(4, 6)->type, SquareTypes::WireBlock);
    // The level hands its settings out as const. The cast lets a case switch the stop rule on the
    // very object the level reads, without a reload.
    rules = const_cast<system::AdditionalSettings*>(lm->additionalSettings());
    ASSERT_NE(rules, nullptr);
    ASSERT_TRUE(rules->StripedStopByUndestroyable) << "the shipped rule";
    // Every report of squares to the goals, kept for the jelly cases.
    level::GoalReports::CheckSquares = [this](const std::vector<Square*>& squares) {
      reportedSquares.push_back(squares);
    };
    // Items are kept as uses, not bare pointers, because a pooled item can come back as another
    // candy; a use tells whether that laying of the item is still going on.
    level::GoalReports::CheckItems = [this](const std::vector<Item*>& items) {
      for (Item* it : items) reportedItems.emplace_back(it);
    };
  }

  // Every cell gets a plain candy of its base colour, then the bonus items asked for; the uses
  // of the items laid are kept in `laid`.
  void LayOut(const std::vector<Placed>& bonus) {
    // Falls and blasts left by the case before must finish first, or they would carry on into the
    // new layout.
    ASSERT_TRUE(game->StepUntilStill());
    // A case may have taken the wire's layer: every case starts with it.
    if (Square* wire = field->GetSquare(4, 6); wire->type != SquareTypes::WireBlock)
      wire->CreateObstacle(SquareTypes::WireBlock, 1);
    ASSERT_EQ(field->GetSquare(4, 6)->type, SquareTypes::WireBlock);
    // The whole field is replaced, including the candy on the wire. The undestroyable cell is the
    // only one skipped, so a bonus item should not be asked for there.
    game->EmptyField();
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 9; ++col)
        if (kBlocks[row][col] != 'U') game->PlaceItem("Item", col, row, BaseColor(col, row));
    // Bonus items come after the plain candies because they take over cells that already have one.
    for (const Placed& p : bonus) ASSERT_NE(game->PlaceItem(p.tag, p.col, p.row, p.color), nullptr);
    game->Step();
    // Taken only after the bonus items are in and a frame has passed, so the uses belong to the
    // final layout. Mind the order: laid is indexed row first, At takes the column first.
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 9; ++col) laid[row][col] = At(col, row);
    // Reports made during the laying or by an earlier case are dropped here, so the lists hold
    // what the current case causes.
    reportedSquares.clear();
    reportedItems.clear();
  }

  // Gives null for an empty square. The coordinates must lie on the field, since the square itself
  // is not checked.
  Item* At(int col, int row) const { return field->GetSquare(col, row)->item.get(); }

  // Steps `seconds` frame by frame and draws which of the laid items were hit meanwhile (gone,
  // or being destroyed): 'x' hit, '.' still there, 'U' the undestroyable block.
  std::vector<std::string> HitsWithin(float seconds) {
    // Hits add up over the frames and are drawn where the item was laid, not where it is now. A
    // candy that falls away unhurt is therefore no hit, and a new one landing in a gap does not
    // hide the hit there.
    bool hit[9][9] = {};
    // Measured on the world's clock, not real time. The cases count 180 frames as 3 s, so 0.1 s is
    // about six frames.
    const double end = game->world().clock.time + seconds;
    auto look = [&] {
      for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
          Item* it = laid[row][col].get();
          // Both signs are needed: an item may still be playing its destruction, or may already
          // have gone back to the pool, where its use is empty.
          if (kBlocks[row][col] != 'U' && (!it || it->destroying)) {
            hit[row][col] = true;
          }
        }
    };
    while (game->world().clock.time < end) {
      game->Step();
      // Looking after every frame catches a hit even if the item is gone again before the time is
      // up.
      look();
    }
    std::vector<std::string> rows;
    for (int row = 0; row < 9; ++row) {
      std::string line;
      for (int col = 0; col < 9; ++col)
        line += kBlocks[row][col] == 'U' ? 'U' : hit[row][col] ? 'x' : '.';
      rows.push_back(line);
    }
    return rows;
  }

  // The effects of a template showing now.
  std::vector<engine::SceneObject*> ActiveEffects(const std::string& name) const {
    std::vector<engine::SceneObject*> out;
    // The name only has to begin with the template's name, so an object whose name carries
    // something after it is found too.
    for (pool::PooledEffect* e : game->world().FindObjectsOfType<pool::PooledEffect>())
      if (e->gameObject()->name.rfind(name, 0) == 0) out.push_back(e->gameObject());
    return out;
  }

  static std::string Draw(const std::vector<std::string>& rows) {
    std::string out;
    // The line break comes before the row, so the drawing starts on a line of its own in a failure
    // message.
    for (const std::string& r : rows) out += "\n  " + r;
    return out;
  }

  // The order of these members matters: they are destroyed from last to first, so the uses go
  // before the game whose items they refer to, and the game goes before the folder it was started
  // on.
  support::TempDataRoot data;
  std::unique_ptr<GameHarness> game;
  LevelManager* lm = nullptr;
  field::FieldBoard* field = nullptr;
  system::AdditionalSettings* rules = nullptr;
  ItemUse laid[9][9];
  // One entry per report, kept whole, because the jelly cases ask whether an entire area was
  // reported in a single call. The items below are put into one flat list, as only their number
  // and identity matter.
  std::vector<std::vector<Square*>> reportedSquares;
  std::vector<ItemUse> reportedItems;
};

// What sets a case off: one item destroyed (as a match or a blast would), or a swap.
struct Fire {
  // Two numbers such as {3, 4} destroy the item there; four such as {2, 2, 3, 2} drag the first
  // cell's item onto the second. The -1 defaults tell the two apart.
  int col1, row1, col2 = -1, row2 = -1;
  bool IsSwap() const { return col2 >= 0; }
};

TEST_F(StripedPackageTest, BlastAreasWithAndWithoutTheUndestroyableStop) {
  struct Case {
    const char* what;
    bool stopAtUndestroyable;
    std::vector<Placed> bonus;
    Fire fire;
    float seconds;  // long enough for the blast, too short for anything landing to match
    // Drawn as HitsWithin draws them, by where the items were laid before any swap.
    std::vector<std::string> hits;
  };
  // In a swap the areas centre on the cell dragged to or on the items' new cells. With the package
  // at (4, 2) and the striped candy dragged there from (5, 2), the package ends at (5, 2): columns
  // 4 to 6 and rows 1 to 3. Column 6 ends at the block in row 4, and column 4 skips the candy held
  // by the wire in row 6.
  const std::vector<Case> cases = {
      {"a horizontal striped candy: its row, up to the undestroyable block",
       true,
       {{"HORIZONTAL_STRIPED", 3, 4}},
       {3, 4},
       0.1f,
       {".........", ".........", ".........", ".........", "xxxxxxU..", ".........", ".........",
        ".........", "........."}},
      {"the same without the stop: the whole row",
       false,
       {{"HORIZONTAL_STRIPED", 3, 4}},
       {3, 4},
       0.1f,
       {".........", ".........", ".........", ".........", "xxxxxxUxx", ".........", ".........",
        ".........", "........."}},
      {"a vertical striped candy: its column (the wire keeps its candy)",
       true,
       {{"VERTICAL_STRIPED", 4, 2}},
       {4, 2},
       0.1f,
       {"....x....", "....x....", "....x....", "....x....", "....x.U..", "....x....", ".........",
        "....x....", "....x...."}},
      {"two striped candies: the row and the column of the dragged one's new square",
       true,
       {{"HORIZONTAL_STRIPED", 2, 2}, {"VERTICAL_STRIPED", 3, 2}},
       {2, 2, 3, 2},
       0.35f,
       {"...x.....", "...x.....", "xxxxxxxxx", "...x.....", "...x..U..", "...x.....", "...x.....",
        "...x.....", "...x....."}},
      {"a striped pair beyond the undestroyable block: the row's scan from column 0 ends there",
       true,
       {{"HORIZONTAL_STRIPED", 7, 3}, {"VERTICAL_STRIPED", 7, 4}},
       {7, 3, 7, 4},
       0.35f,
       {".......x.", ".......x.", ".......x.", ".......x.", "xxxxxxUx.", ".......x.", ".......x.",
        ".......x.", ".......x."}},
      {"the same pair without the stop",
       false,
       {{"HORIZONTAL_STRIPED", 7, 3}, {"VERTICAL_STRIPED", 7, 4}},
       {7, 3, 7, 4},
       0.35f,
       {".......x.", ".......x.", ".......x.", ".......x.", "xxxxxxUxx", ".......x.", ".......x.",
        ".......x.", ".......x."}},
      {"striped with a package: three rows and three columns through the package's block",
       true,
       {{"PACKAGE", 4, 2}, {"HORIZONTAL_STRIPED", 5, 2}},
       {5, 2, 4, 2},
       0.45f,
       {"....xxx..", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "....xxU..", "....xx...", ".....x...",
        "....xx...", "....xx..."}},
      {"the same without the stop: the third column goes on past the block",
       false,
       {{"PACKAGE", 4, 2}, {"HORIZONTAL_STRIPED", 5, 2}},
       {5, 2, 4, 2},
       0.45f,
       {"....xxx..", "xxxxxxxxx", "xxxxxxxxx", "xxxxxxxxx", "....xxU..", "....xxx..", ".....xx..",
        "....xxx..", "....xxx.."}},
      {"a package: its 3 x 3 block",
       true,
       {{"PACKAGE", 2, 6}},
       {2, 6},
       0.5f,
       {".........", ".........", ".........", ".........", "......U..", ".xxx.....", ".xxx.....",
        ".xxx.....", "........."}},
      {"a package at the edge: the block is clamped to the field",
       true,
       {{"PACKAGE", 0, 4}},
       {0, 4},
       0.5f,
       {".........", ".........", ".........", "xx.......", "xx....U..", "xx.......", ".........",
        ".........", "........."}},
      {"two packages: two overlapping blocks",
       true,
       {{"PACKAGE", 6, 7}, {"PACKAGE", 7, 7}},
       {6, 7, 7, 7},
       0.7f,
       {".........", ".........", ".........", ".........", "......U..", ".........", ".....xxxx",
        ".....xxxx", ".....xxxx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for every case, as LayOut leaves the rule as it finds it.
    rules->StripedStopByUndestroyable = c.stopAtUndestroyable;
    LayOut(c.bonus);
    if (c.fire.IsSwap())
      ASSERT_TRUE(game->Swap(c.fire.col1, c.fire.row1, c.fire.col2, c.fire.row2));
    else
      At(c.fire.col1, c.fire.row1)->DestroyItem(true, true, nullptr, false);
    // Must follow the blast at once: the stepping happens in here, and frames run before it would
    // not be watched.
    const std::vector<std::string> hits = HitsWithin(c.seconds);
    EXPECT_EQ(hits, c.hits) << "got" << Draw(hits) << "\nexpected" << Draw(c.hits);
    ASSERT_TRUE(game->StepUntilStill());
  }
  rules->StripedStopByUndestroyable = true;
}

// The area has nine entries, row by row, even at the border. Around (0, 4) column -1 becomes 0, so
// (0, 3) comes twice; around (8, 8) the corner itself comes four times. Code that walks the area
// has to cope with meeting a square more than once.
TEST_F(StripedPackageTest, TheBlockAroundACellAtTheEdgeRepeatsTheNearestCells) {
  std::vector<std::pair<int, int>> cells;
  for (Square* s : lm->GetSquaresAroundSquare(field->GetSquare(0, 4)))
    cells.emplace_back(s->col, s->row);
  const std::vector<std::pair<int, int>> expected = {{0, 3}, {0, 3}, {1, 3}, {0, 4}, {0, 4},
                                                     {1, 4}, {0, 5}, {0, 5}, {1, 5}};
  EXPECT_EQ(cells, expected);
  cells.clear();
  for (Square* s : lm->GetSquaresAroundSquare(field->GetSquare(8, 8)))
    cells.emplace_back(s->col, s->row);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{
                       {7, 7}, {8, 7}, {8, 7}, {7, 8}, {8, 8}, {8, 8}, {7, 8}, {8, 8}, {8, 8}}));
}

TEST_F(StripedPackageTest, OnWireABonusItemStaysAndTheWireLosesALayer) {
  struct Case {
    const char* tag;
    bool throughTheKind;  // Destroy of the kind itself, as the two-package pairing calls it
  };
  for (const Case& c : {Case{"HORIZONTAL_STRIPED", false}, Case{"VERTICAL_STRIPED", false},
                        Case{"PACKAGE", false}, Case{"PACKAGE", true}}) {
    SCOPED_TRACE(std::string(c.tag) + (c.throughTheKind ? " (its own Destroy)" : ""));
    LayOut({{c.tag, 4, 6}});
    Square* wire = field->GetSquare(4, 6);
    Item* bonus = At(4, 6);
    const ItemUse use(bonus);
    // Counted before the hit, so the check below is for exactly one layer less and does not depend
    // on how many the square is built from.
    const size_t layers = wire->subSquares.size();
    ASSERT_EQ(wire->type, SquareTypes::WireBlock);
    // The first way calls the bonus component directly and skips the item's own DestroyItem, so
    // the wire has to hold the item back on both routes.
    if (c.throughTheKind)
      bonus->gameObject()->GetComponent<items::IItemInterface>()->Destroy(bonus, nullptr);
    else
      bonus->DestroyItem(true, true, nullptr, false);
    // Longer than the 0.35 s a package waits before its blast, so a blast that was merely late
    // would still be drawn.
    const std::vector<std::string> hits = HitsWithin(0.6f);
    EXPECT_TRUE(use) << "the bonus item stays";
    EXPECT_EQ(At(4, 6), bonus);
    EXPECT_FALSE(bonus->destroying);
    EXPECT_EQ(wire->subSquares.size(), layers - 1) << "one wire layer went";
    // The wire had a single layer, so losing it changes the square's type. That is why LayOut lays
    // the wire again for the next case.
    EXPECT_NE(wire->type, SquareTypes::WireBlock);
    const std::vector<std::string> none = {".........", ".........", ".........",
                                           ".........", "......U..", ".........",
                                           ".........", ".........", "........."};
    EXPECT_EQ(hits, none) << "nothing went off:" << Draw(hits);
    ASSERT_TRUE(game->StepUntilStill());
  }
}

TEST_F(StripedPackageTest, TwoPackagesScoreNothingAndAreNotCountedForTheGoals) {
  // In the corner, away from the blocks (a hit beside a block takes a layer of it, which scores).
  LayOut({{"PACKAGE", 7, 7}, {"PACKAGE", 8, 7}});
  Item* first = At(7, 7);
  Item* second = At(8, 7);
  const ItemUse a(first), b(second);
  // The candies of the two blocks (columns 6 to 8, rows 6 to 8), each counted once.
  int expected = LevelManager::Score, candies = 0;
  for (int row = 6; row <= 8; ++row)
    for (int col = 6; col <= 8; ++col)
      if (Item* it = At(col, row); it != first && it != second) {
        expected += it->scoreForItem;
        ++candies;
      }
  // After the swap the packages' blocks cover columns 6 to 8 and, clamped at the edge, 7 to 8.
  // Together that is nine cells, less the two packages: seven candies.
  ASSERT_EQ(candies, 7);
  ASSERT_TRUE(game->Swap(7, 7, 8, 7));
  game->StepSeconds(0.7f);  // both blocks have gone; nothing has fallen yet
  EXPECT_EQ(LevelManager::Score, expected) << "only the candies around them score";
  for (const ItemUse& r : reportedItems) {
    EXPECT_NE(r.get(), a.get()) << "the dragged package is not counted";
    EXPECT_NE(r.get(), b.get()) << "nor its partner";
  }
  // Exactly seven, although the two blocks overlap and the one at the edge repeats cells: a candy
  // reached more than once is reported once.
  EXPECT_EQ(reportedItems.size(), 7u) << "the candies around them are";
  ASSERT_TRUE(game->StepUntilStill());
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

TEST_F(StripedPackageTest, FallingResumesOnlyOnceThePackageIsBackInThePool) {
  LayOut({{"PACKAGE", 4, 4}});
  Item* package = At(4, 4);
  // Taken beforehand, as the object outlives its stay on the field: returning to the pool only
  // switches it off, and that is the sign the loop waits for.
  engine::SceneObject* obj = package->gameObject();
  Item* above = At(4, 2);  // above the block: it falls once the hold is lifted
  package->DestroyItem(true, true, nullptr, false);
  const double start = game->world().clock.time;
  double released = -1;
  bool heldWhileThere = true, stillWhileHeld = true;
  // The 240 frames are only an upper bound of about 4 s, so a package that stays out fails the
  // test instead of hanging it.
  for (int i = 0; i < 240 && released < 0; ++i) {
    game->Step();
    // Checked ahead of the hold, because the hold ends together with the package and this frame
    // must not count as one in which it was still out.
    if (!obj->activeSelf()) {
      released = game->world().clock.time - start;
      break;
    }
    // The first two frames are left out, so the hold need not be in place the moment the package
    // is hit. The candy above is watched from the first frame on.
    if (i >= 2) heldWhileThere = heldWhileThere && lm->StopFall();
    stillWhileHeld =
        stillWhileHeld && above->square.get() == field->GetSquare(4, 2) && !above->falling;
  }
  ASSERT_GE(released, 0) << "the package never left";
  EXPECT_TRUE(heldWhileThere) << "nothing may fall while the package is out of the pool";
  EXPECT_TRUE(stillWhileHeld);
  // The three times add up to 1.05 s; the tolerance of 0.05 s is about three frames either way.
  EXPECT_NEAR(released, 1.05, 0.05) << "0.35 s to the blast, 0.2 s shown, 0.5 s hidden";
  EXPECT_FALSE(lm->StopFall()) << "the hold goes with the package";
  auto* animation = obj->GetComponent<items::ItemDestroyAnimation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_FALSE(animation->started) << "a pooled package can explode again";
  ASSERT_TRUE(game->StepUntilStill());
  // The block empties rows 3 to 5 of column 4, so the candy from row 2 drops three cells and ends
  // in row 5.
  EXPECT_EQ(At(4, 5), above) << "fell into the block once it was free";
}

TEST_F(StripedPackageTest, JellyUnderAnEffectIsReportedWithTheWholeArea) {
  struct Case {
    const char* what;
    std::vector<Placed> bonus;
    float seconds;
    // A function, so the squares are fetched from the level when the case runs, after its layout
    // is in place.
    std::function<std::vector<Square*>()> area;
    bool reported;  // the area's squares go to the goals together
  };
  // For a row or column, jelly anywhere along it is enough. For a package its own square decides:
  // the block around (3, 2) includes the jelly at (2, 1), and still the area is not expected as
  // one report.
  const std::vector<Case> cases = {
      {"a row over jelly",
       {{"HORIZONTAL_STRIPED", 6, 1}},
       0.1f,
       [this] { return lm->GetRowSquare(1); },
       true},
      {"a column over jelly",
       {{"VERTICAL_STRIPED", 2, 5}},
       0.1f,
       [this] { return lm->GetColumnSquare(2); },
       true},
      {"a row without jelly",
       {{"HORIZONTAL_STRIPED", 6, 7}},
       0.1f,
       [this] { return lm->GetRowSquare(7); },
       false},
      {"a package standing on jelly",
       {{"PACKAGE", 2, 1}},
       0.5f,
       [this] { return lm->GetSquaresAroundSquare(field->GetSquare(2, 1)); },
       true},
      {"a package beside jelly",
       {{"PACKAGE", 3, 2}},
       0.5f,
       [this] { return lm->GetSquaresAroundSquare(field->GetSquare(3, 2)); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayOut(c.bonus);
    const std::vector<Square*> area = c.area();
    At(c.bonus[0].col, c.bonus[0].row)->DestroyItem(true, true, nullptr, false);
    HitsWithin(c.seconds);
    bool together = false;
    // The whole list is compared, order and repeated squares included, so the same squares
    // reported in pieces do not count.
    for (const auto& r : reportedSquares) together = together || r == area;
    EXPECT_EQ(together, c.reported);
    ASSERT_TRUE(game->StepUntilStill());
  }
}

TEST_F(StripedPackageTest, ABonusItemInALineOrBlastGoesOffInTurn) {
  struct Case {
    const char* what;
    std::vector<Placed> bonus;  // the first is set off; the second is in its way
    int col, row;               // a candy only the second one's effect reaches
    // Counted from the moment the second item is hit, so the first one's own delay plays no part.
    // At 60 frames a second 0.35 s is 21 frames, and with the one frame of the destroy step that
    // makes 22.
    int frames;                 // from the second one being hit to that candy being hit
  };
  const std::vector<Case> cases = {
      {"a striped candy in a row: its column a frame later",
       {{"HORIZONTAL_STRIPED", 1, 3}, {"VERTICAL_STRIPED", 5, 3}},
       5,
       7,
       1},
      {"a striped candy in a column: its row a frame later",
       {{"VERTICAL_STRIPED", 2, 7}, {"HORIZONTAL_STRIPED", 2, 3}},
       8,
       3,
       1},
      {"a package in a row: its block after 0.35 s",
       {{"HORIZONTAL_STRIPED", 1, 3}, {"PACKAGE", 5, 3}},
       5,
       4,
       22},
      {"a striped candy in a package's block: its row a frame later",
       {{"PACKAGE", 2, 6}, {"HORIZONTAL_STRIPED", 3, 7}},
       8,
       7,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayOut(c.bonus);
    // All three are looked up before anything goes off, since afterwards these cells may be empty
    // or hold other candies.
    Item* second = At(c.bonus[1].col, c.bonus[1].row);
    Item* reached = At(c.col, c.row);
    // The top right corner lies outside both effects in all four cases, so a hit there would mean
    // a blast spread too far.
    Item* inNeither = At(8, 0);
    At(c.bonus[0].col, c.bonus[0].row)->DestroyItem(true, true, nullptr, false);
    long secondHit = -1, reachedHit = -1;
    for (long frame = 0; frame < 90 && reachedHit < 0; ++frame) {
      game->Step();
      // Two separate checks, so that both hits can be noted in one frame. An effect that went off
      // without its delay then shows as a difference of 0.
      if (secondHit < 0 && second->destroying) secondHit = frame;
      if (reachedHit < 0 && reached->destroying) reachedHit = frame;
    }
    ASSERT_GE(secondHit, 0) << "the first effect reached the second bonus item";
    ASSERT_GE(reachedHit, 0) << "and that one went off";
    EXPECT_EQ(reachedHit, secondHit + c.frames) << "after its own destroy step";
    EXPECT_FALSE(inNeither->destroying);
    ASSERT_TRUE(game->StepUntilStill(600));
    EXPECT_FALSE(lm->DragBlocked());
  }
}

TEST_F(StripedPackageTest, EveryPairingComesToRestWithTheDragFreeAgain) {
  struct Case {
    const char* what;
    std::vector<Placed> bonus;
    Fire swap;
  };
  // The two mixed pairs share one layout and differ only in the direction of the drag, so the
  // result must not depend on which of the two is picked up.
  const std::vector<Case> cases = {
      {"two horizontal striped candies",
       {{"HORIZONTAL_STRIPED", 2, 2}, {"HORIZONTAL_STRIPED", 3, 2}},
       {2, 2, 3, 2}},
      {"horizontal and vertical",
       {{"HORIZONTAL_STRIPED", 2, 6}, {"VERTICAL_STRIPED", 2, 7}},
       {2, 6, 2, 7}},
      {"striped dragged onto a package",
       {{"VERTICAL_STRIPED", 3, 3}, {"PACKAGE", 4, 3}},
       {3, 3, 4, 3}},
      {"package dragged onto a striped candy",
       {{"VERTICAL_STRIPED", 3, 3}, {"PACKAGE", 4, 3}},
       {4, 3, 3, 3}},
      {"two packages", {{"PACKAGE", 1, 5}, {"PACKAGE", 1, 6}}, {1, 5, 1, 6}},
      {"a striped candy swapped into a line of its colour",
       {{"HORIZONTAL_STRIPED", 3, 5, 1}, {"Item", 1, 4, 1}, {"Item", 2, 4, 1}},
       {3, 5, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayOut(c.bonus);
    // Read before the swap, so the check below sees exactly one move: the chain a pairing sets off
    // must not count as further ones.
    const int move = lm->moveID;
    ASSERT_TRUE(game->Swap(c.swap.col1, c.swap.row1, c.swap.col2, c.swap.row2));
    // Well within the 5 s a hold may last at most.
    EXPECT_TRUE(game->StepUntilStill(180)) << "still within 3 s";
    EXPECT_EQ(lm->moveID, move + 1) << "the swap was a move";
    EXPECT_FALSE(lm->DragBlocked());
    EXPECT_FALSE(lm->StopFall());
    // The uses follow the items through the swap, so looking them up by the cell they were laid in
    // still finds the right ones.
    for (const Placed& p : c.bonus)
      EXPECT_FALSE(laid[p.row][p.col]) << p.tag << " at " << p.col << ", " << p.row << " went";
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 9; ++col)
        if (kBlocks[row][col] != 'U') {
          EXPECT_NE(At(col, row), nullptr) << "refilled: " << col << ", " << row;
        }
  }
}

TEST_F(StripedPackageTest, AnItemThatRefusesAPairingsBlastDoesNotKeepTheTurnGoing) {
  // An ingredient is destroyed only at the end of its path: in the rows of a striped candy and a
  // package it stays, and the turn must still come to rest.
  LayOut({{"PACKAGE", 4, 2}, {"HORIZONTAL_STRIPED", 5, 2}, {"INGREDIENT", 0, 2}});
  // In column 0 of row 2, the middle one of the three rows this pairing takes, so the blast does
  // reach it.
  Item* ingredient = At(0, 2);
  ASSERT_EQ(ingredient->currentType, ItemsTypes::INGREDIENT);
  const ItemUse use(ingredient);
  ASSERT_TRUE(game->Swap(5, 2, 4, 2));
  EXPECT_TRUE(game->StepUntilStill(600)) << "the turn came to rest";
  EXPECT_TRUE(use) << "the ingredient is still on the field";
  // Refusing must also clear the mark for destruction, and the search for matches must have ended:
  // a turn that waited on either would not finish.
  EXPECT_FALSE(ingredient->destroyNext);
  EXPECT_FALSE(lm->findMatchesStarted);
}

TEST_F(StripedPackageTest, EffectsShowAndSoundAsTheyGo) {
  LayOut({{"HORIZONTAL_STRIPED", 2, 2}, {"VERTICAL_STRIPED", 3, 2}});
  // The counter runs on from earlier sounds, so only the difference is tested.
  const int stripes = system::SoundBase::Count("strippedExplosion");
  ASSERT_TRUE(game->Swap(2, 2, 3, 2));
  game->StepSeconds(0.25f);
  EXPECT_EQ(system::SoundBase::Count("strippedExplosion"), stripes + 1) << "once for the pair";
  int across = 0, upright = 0;
  for (engine::SceneObject* o : ActiveEffects("StripesEffect")) {
    const float z = o->transform().rotation().ZDegrees();
    // The comparisons add 1 or 0. The outer abs takes 90 and -90 degrees alike as upright, and the
    // margin of one degree allows for rounding in the rotation.
    across += std::abs(z) < 1;
    upright += std::abs(std::abs(z) - 90) < 1;
  }
  EXPECT_EQ(across, 1) << "one sweep along the row";
  EXPECT_EQ(upright, 1) << "and one up the column";
  // Together with the 0.25 s above this is 1.25 s after the swap, past the end of a sweep.
  game->StepSeconds(1.0f);
  EXPECT_TRUE(ActiveEffects("StripesEffect").empty()) << "each sweep lasts a second";
  ASSERT_TRUE(game->StepUntilStill());

  LayOut({{"PACKAGE", 4, 4}});
  At(4, 4)->DestroyItem(true, true, nullptr, false);
  game->Step(2);
  bool blast = false;
  blast = !ActiveEffects("_ExplosionAround").empty();
  EXPECT_TRUE(blast) << "the blast effect shows at the package";
  // With the two frames before, this is about 0.23 s after the hit: the push is under way, but the
  // blast at 0.35 s has not yet taken the neighbour.
  game->StepSeconds(0.2f);
  Item* neighbour = At(5, 4);
  ASSERT_NE(neighbour, nullptr);
  // The neighbour is on the package's right, so away from it means a larger x than at rest.
  EXPECT_GT(neighbour->itemAnimTransform->transform().localPosition->x,
            neighbour->defaultTransformPosition.x)
      << "the picture beside it is pushed away from it";
  EXPECT_FALSE(neighbour->canBePooled) << "and kept out of the pool meanwhile";
  ASSERT_TRUE(game->StepUntilStill());
}

TEST_F(StripedPackageTest, SetOrderNumbersTheSpritesInTheirDrawingOrder) {
  for (const char* tag : {"HORIZONTAL_STRIPED", "VERTICAL_STRIPED", "PACKAGE"}) {
    SCOPED_TRACE(tag);
    LayOut({{tag, 4, 4}});
    Item* bonus = At(4, 4);
    engine::SpriteRenderer* own = bonus->GetSpriteRenderer();
    ASSERT_NE(own, nullptr);
    // The orders 3, 1 and 7 are deliberately out of sequence and have gaps. SetOrder(20) must keep
    // their ranking but close the gaps: 1 becomes 20, 3 becomes 21 and 7 becomes 22.
    own->sortingOrder = 3;
    // A glow drawn under the picture and a shine drawn over it.
    engine::SceneObject* glow = game->world().CreateObject("glow", bonus->gameObject());
    glow->AddComponent<engine::SpriteRenderer>()->sortingOrder = 1;
    engine::SceneObject* shine = game->world().CreateObject("shine", bonus->gameObject());
    shine->AddComponent<engine::SpriteRenderer>()->sortingOrder = 7;
    bonus->SpriteRenderers.clear();  // the cache is filled again with the new pictures
    bonus->gameObject()->GetComponent<items::IItemInterface>()->SetOrder(20);
    EXPECT_EQ(glow->GetComponent<engine::SpriteRenderer>()->sortingOrder, 20);
    EXPECT_EQ(own->sortingOrder, 21);
    EXPECT_EQ(shine->GetComponent<engine::SpriteRenderer>()->sortingOrder, 22);
    // The added pictures are removed and the cache emptied again, or the item would take pointers
    // to destroyed renderers along into its next use.
    game->world().Destroy(glow);
    game->world().Destroy(shine);
    bonus->SpriteRenderers.clear();
  }
}

}  // namespace
}  // namespace gumdrop
