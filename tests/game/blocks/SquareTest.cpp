/*
 * Builds small fields cell by cell and checks how a square with stacked layers answers hits,
 * falling items, refills and goal marks. Most tests hand FieldFixture a callback that lists a
 * cell's layers from the bottom up, starting with the empty square, then act on the built squares
 * and read back their type, subSquares and item. Row 0 is the top row and rows grow downwards. The
 * goal hooks, the score and the current level are static, so they outlive a square and are
 * compared as differences or put back by hand. The timed hit guard runs in the whole game, because
 * it depends on the level manager and its clock.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/AnimateItems.h"
#include "blocks/LayeredBlock.h"
#include "blocks/Square.h"
#include "blocks/SquareGoalReports.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/level/FieldFixture.h"
#include "items/Item.h"
#include "items/ItemKind.h"
#include "level/LevelData.h"
#include "level/TargetComponent.h"
#include "support/GameHarness.h"
#include "targets/TargetCounter.h"

using namespace gumdrop;
using blocks::Square;
using engine::Vec2;
using fieldtest::FieldFixture;
using level::GameState;
using level::SquareTypes;

namespace {

// The flags stay false and the remaining values stay at their defaults. A test that needs a block
// shared by several cells sets size, anotherSquare and originalPos on the result itself.
level::SquareTypeLayer L(SquareTypes t) {
  return level::SquareTypeLayer{t, false, {}, false, {}};
}

// A cell description with these layers above the empty square.
FieldFixture::Configure Stack(int col, int row, std::vector<SquareTypes> layers) {
  // Captured by copy, because the returned callback is called after this function's parameters are
  // gone.
  return [=](level::SquareBlocks& c, int cc, int rr) {
    if (cc != col || rr != row) return;
    c.blocks = {L(SquareTypes::EmptySquare)};
    // The last kind in the list ends up on top: {SugarSquare, SolidBlock} gives a cell that shows
    // the solid block and takes hits on it first.
    for (SquareTypes t : layers) c.blocks.push_back(L(t));
  };
}

// Links both ways, since the item points to its square and the square holds the item. It is also
// placed exactly at the square's position, because an item farther than 0.3 away counts as still
// moving and would not fall out.
items::Item* PutItem(engine::World& w, Square* s,
                     level::ItemsTypes kind = level::ItemsTypes::NONE) {
  items::Item* it = items::ItemKind::Add(w.CreateObject("it"), kind);
  it->square = s;
  it->transform().SetPosition(s->transform().position());
  s->SetItem(it);
  return it;
}

// In the order of subSquares, so index 0 is the lowest layer.
std::vector<std::string> Looks(const Square* cell) {
  std::vector<std::string> out;
  for (const auto& l : cell->subSquares) out.push_back(FieldFixture::Look(l.get()));
  return out;
}

// A level in play whose one goal is to uncover the picture `sprite` (a goal of action Clear
// counted by hand), made the current level record while it lives.
struct ClearGoalLevel {
  // Sets up a single goal with a count of 1. A field that should carry this goal's marks is built
  // after this object is made, as the marks are expected right after Build.
  explicit ClearGoalLevel(const char* sprite) {
    targets::TargetContainer kind;
    kind.name = "ClearPicture";
    kind.collectAction = level::CollectingTypes::Clear;
    picture = engine::Resources::LoadSprite(sprite).get();
    data.TargetCounters.push_back(
        std::make_shared<targets::TargetCounter>("", 1, std::vector<const engine::Sprite*>{picture},
                                                 -1, kind, false, targets::TargetObject{}, &data));
    // The static pointer refers to a member, so this object has to stay where it was made and must
    // not be copied or moved while in use.
    level::LevelData::THIS = &data;
  }
  ~ClearGoalLevel() {
    // Cleared only while it still points here, so that a level installed in the meantime is not
    // dropped.
    if (level::LevelData::THIS == &data) level::LevelData::THIS = nullptr;
    // The hook a test installs captures that test's locals by reference. Left in place, it would
    // be called by a later clear check after those locals are gone.
    blocks::SquareGoalReports::CheckClearTarget = nullptr;
  }
  level::LevelData data;
  const engine::Sprite* picture = nullptr;
};

}  // namespace

// What a player expects of each block kind: can a candy fall in, can it leave, is it in the way.
TEST(Square, MovementRulesOfEveryBlockKind) {
  // One row per kind. The expectations for IsFree, IsAvailable and IsHaveDestroybleObstacle are
  // derived from these columns, so a new kind needs just its row here.
  struct Case {
    SquareTypes kind;
    bool into, out, obstacle, undestroyable;
  };
  const Case cases[] = {
      {SquareTypes::EmptySquare, true, true, false, false},
      {SquareTypes::SugarSquare, true, true, false, false},
      {SquareTypes::JellyBlock, true, true, false, false},
      {SquareTypes::WireBlock, false, false, true, false},
      {SquareTypes::SolidBlock, false, false, true, false},
      {SquareTypes::ThrivingBlock, false, false, true, false},
      {SquareTypes::Marshmello, false, false, true, false},
      {SquareTypes::BigBlock, false, false, true, false},
      {SquareTypes::UndestrBlock, false, false, true, true},
  };
  for (const Case& c : cases) {
    // A new fixture for each kind, so no field or item carries over to the next case.
    FieldFixture f;
    std::vector<SquareTypes> layers;
    // Stack already puts the empty square at the bottom, so that kind is tested with no layer at
    // all; GetSubSquare then falls back to the cell itself.
    if (c.kind != SquareTypes::EmptySquare) layers.push_back(c.kind);
    field::FieldBoard* field = f.Build(2, 2, Stack(0, 1, layers));
    Square* s = field->GetSquare(0, 1);
    std::string name(level::EnumName(c.kind));
    EXPECT_EQ(s->type, c.kind) << name;
    EXPECT_EQ(s->GetSubSquare() == s, c.kind == SquareTypes::EmptySquare) << name;
    EXPECT_EQ(s->CanGoInto(), c.into) << name;
    EXPECT_EQ(s->CanGoOut(), c.out) << name;
    EXPECT_EQ(s->IsObstacle(), c.obstacle) << name;
    EXPECT_EQ(s->IsFree(), !c.obstacle) << name;
    EXPECT_EQ(s->IsUndestroyable(), c.undestroyable) << name;
    EXPECT_EQ(s->IsAvailable(), !c.undestroyable) << name;
    // True for a block that shuts candies out but can be broken: WireBlock gives !false && !false,
    // which is true, while UndestrBlock gives !false && !true, which is false.
    EXPECT_EQ(s->IsHaveDestroybleObstacle(), !c.into && !c.undestroyable) << name;
    // The empty square is the cell itself and not a layer on it, so IsTypeExist denies it even
    // though the cell's type is EmptySquare.
    EXPECT_EQ(s->IsTypeExist(c.kind), c.kind != SquareTypes::EmptySquare) << name;
  }
}

TEST(Square, LayeredKindsTakeTheirLooksInOrderAndReuseTheLast) {
  FieldFixture f;
  EXPECT_EQ(Square::GetLayersCount(SquareTypes::SolidBlock), 3);
  EXPECT_EQ(Square::GetLayersCount(SquareTypes::Marshmello), 2);
  EXPECT_EQ(Square::GetLayersCount(SquareTypes::WireBlock), 1);
  EXPECT_EQ(Square::GetLayersCount(SquareTypes::EmptySquare), 1);
  EXPECT_EQ(Square::GetBlockTemplate(SquareTypes::SolidBlock, 0).size(), 1u);
  // Index -1 asks for all looks of the kind at once, while an index from 0 up picks a single one.
  EXPECT_EQ(Square::GetBlockTemplate(SquareTypes::SolidBlock, -1).size(), 3u);
  // A kind without looks gives an empty list instead of failing.
  EXPECT_TRUE(Square::GetBlockTemplate(SquareTypes::NONE, -1).empty());

  field::FieldBoard* field = f.Build(2, 2, [](level::SquareBlocks& c, int col, int row) {
    if (row != 1) return;
    c.blocks = {L(SquareTypes::EmptySquare)};
    SquareTypes k = col == 0 ? SquareTypes::Marshmello : SquareTypes::SolidBlock;
    // Three layers on both cells. SolidBlock has three looks, one for each layer; Marshmello has
    // two, so its layer at index 2 has to take the look at index 1 again.
    for (int i = 0; i < 3; ++i) c.blocks.push_back(L(k));
  });
  Square* marsh = field->GetSquare(0, 1);
  ASSERT_EQ(marsh->subSquares.size(), 3u);
  std::vector<std::string> looks = Looks(marsh);
  EXPECT_NE(looks[0], looks[1]) << "the second layer has the kind's second look";
  EXPECT_EQ(looks[1], looks[2]) << "two looks for three layers: the last one is reused";
  Square* solid = field->GetSquare(1, 1);
  ASSERT_EQ(solid->subSquares.size(), 3u);
  // Each layer is a Square of its own that leads back to its cell in three ways: the mainSquare
  // reference, the cell's instance id in hashCode, and the transform parent.
  for (const auto& l : solid->subSquares) {
    EXPECT_EQ(l->mainSquare.get(), solid);
    EXPECT_EQ(l->hashCode, solid->gameObject()->GetInstanceID());
    EXPECT_EQ(l->gameObject()->transform().parent(), &solid->transform());
  }
  // The top layer is the back of subSquares and the deepest one its front; hits and movement rules
  // go by the top.
  EXPECT_EQ(solid->GetSubSquare(), solid->subSquares.back().get());
  EXPECT_EQ(solid->GetDeepestSubSquareAboveItem(), solid->subSquares.front().get());
  EXPECT_EQ(solid->gameObject()->transform().Find("SolidBlock") != nullptr, true)
      << "a layer object is named after its kind";
}

TEST(Square, JellyStaysUnderOtherLayersAndNeverTwiceOnACell) {
  FieldFixture f;
  // Row 1 has one situation per column: 0 plain, 1 sugar, 2 wire, 3 jelly already there, 4 a hole.
  field::FieldBoard* field = f.Build(5, 2, [](level::SquareBlocks& c, int col, int row) {
    if (row != 1) return;
    c.blocks = {L(SquareTypes::EmptySquare)};
    if (col == 1) c.blocks.push_back(L(SquareTypes::SugarSquare));
    if (col == 2) c.blocks.push_back(L(SquareTypes::WireBlock));
    if (col == 3) c.blocks.push_back(L(SquareTypes::JellyBlock));
    // A hole needs both the cell's own kind and its layer entry set to NONE.
    if (col == 4) c.block = SquareTypes::NONE, c.blocks = {L(SquareTypes::NONE)};
  });
  auto spread = [&](int col) {
    field->GetSquare(col, 1)->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
  };
  // Every column gets the same call, so it is SetType itself that has to turn down the wire, the
  // second jelly and the hole.
  for (int col = 0; col < 5; ++col) spread(col);

  Square* plain = field->GetSquare(0, 1);
  EXPECT_EQ(plain->type, SquareTypes::JellyBlock);
  ASSERT_EQ(plain->subSquares.size(), 1u);
  Square* sugar = field->GetSquare(1, 1);
  ASSERT_EQ(sugar->subSquares.size(), 2u);
  // The jelly goes in at index 0 although it came last. The sugar stays at the back, which is why
  // the cell's type is still SugarSquare.
  EXPECT_EQ(sugar->subSquares[0]->type, SquareTypes::JellyBlock) << "jelly goes under the sugar";
  EXPECT_EQ(sugar->type, SquareTypes::SugarSquare);
  EXPECT_EQ(field->GetSquare(2, 1)->subSquares.size(), 1u) << "no jelly on a wire";
  EXPECT_EQ(field->GetSquare(3, 1)->subSquares.size(), 1u) << "never twice";
  EXPECT_TRUE(field->GetSquare(4, 1)->subSquares.empty()) << "never in a hole";

  // Hits never remove jelly; the item on it is still what matches.
  plain->DestroyBlock();
  // One frame passes first, so that a removal finished a frame late would show as well.
  f.world().Step();
  EXPECT_EQ(plain->type, SquareTypes::JellyBlock);
  EXPECT_EQ(plain->subSquares.size(), 1u);
}

TEST(Square, HitsRemoveOneLayerAtATimeDownToTheEmptySquare) {
  FieldFixture f;
  std::vector<Square*> reported;  // the fixture's World hears them
  blocks::SquareGoalReports::CheckSquare = [&](const std::vector<Square*>& s) {
    reported.insert(reported.end(), s.begin(), s.end());
  };
  field::FieldBoard* field =
      f.Build(1, 2, Stack(0, 1, {SquareTypes::SugarSquare, SquareTypes::SolidBlock}));
  Square* cell = field->GetSquare(0, 1);
  // Taken before the hit because the report names the layer and not the cell. Afterwards it serves
  // only as an address to compare with.
  Square* solid = cell->GetSubSquare();
  // The score is static and may already hold points from elsewhere, so only the gain is checked:
  // one layer adds cell->score once.
  int score = core::LevelManager::Score;
  cell->DestroyBlock();
  EXPECT_EQ(cell->type, SquareTypes::SugarSquare);
  EXPECT_EQ(reported, (std::vector<Square*>{solid}))
      << "the removed layer is reported to the goals";
  EXPECT_EQ(core::LevelManager::Score, score + cell->score);
  // The fly-off of a layer that is no goal holds further hits on the cell until it is over.
  ASSERT_EQ(blocks::AnimateItems::Running().size(), 1u);
  // No frame has run since the first hit, so its fly-off is still in progress and the sugar must
  // survive this one.
  cell->DestroyBlock();
  EXPECT_EQ(cell->type, SquareTypes::SugarSquare) << "dropped while the fly-off runs";
  // kDuration is in seconds and a frame is a sixtieth of one. The three extra frames make up for
  // the fraction the cast cuts off.
  f.world().RunFrames(static_cast<int>(blocks::AnimateItems::kDuration * 60) + 3);
  EXPECT_TRUE(blocks::AnimateItems::Running().empty());
  cell->DestroyBlock();
  EXPECT_EQ(cell->type, SquareTypes::EmptySquare);
  EXPECT_TRUE(cell->subSquares.empty());
  EXPECT_EQ(cell->GetSubSquare(), cell);
  EXPECT_TRUE(cell->CanGoInto());
}

TEST(Square, ProtectedCellsIgnoreHits) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(3, 2, [](level::SquareBlocks& c, int col, int row) {
    if (row != 1) return;
    c.blocks = {L(SquareTypes::EmptySquare)};
    if (col == 0) c.blocks.push_back(L(SquareTypes::UndestrBlock));
    if (col == 1) c.blocks.push_back(L(SquareTypes::SugarSquare));
  });
  Square* steel = field->GetSquare(0, 1);
  steel->DestroyBlock();
  EXPECT_EQ(steel->type, SquareTypes::UndestrBlock) << "an undestroyable top takes no hit";
  Square* sugar = field->GetSquare(1, 1);
  // The flag is tried on the cell first and then on its top layer alone; either one is enough to
  // stop an ordinary hit.
  sugar->cannotBeDestroy = true;
  sugar->DestroyBlock();
  EXPECT_EQ(sugar->type, SquareTypes::SugarSquare);
  sugar->cannotBeDestroy = false;
  sugar->GetSubSquare()->cannotBeDestroy = true;
  sugar->DestroyBlock();
  EXPECT_EQ(sugar->type, SquareTypes::SugarSquare) << "only a goal-driven clear removes it";
  // The argument true marks the goal-driven clear, which gets past the flag on the layer. The
  // cell's own flag is already off here.
  sugar->DestroyBlock(true);
  EXPECT_EQ(sugar->type, SquareTypes::EmptySquare);
}

TEST(Square, AHitThroughAnOpenCellAlsoHitsClosedNeighboursAndSpirals) {
  FieldFixture f;
  // The open centre at (1,1) has a different neighbour on each side: a solid block above, a spiral
  // on the left, sugar on the right and a plain cell below.
  field::FieldBoard* field = f.Build(3, 3, [](level::SquareBlocks& c, int col, int row) {
    c.blocks = {L(SquareTypes::EmptySquare)};
    if (col == 1 && row == 0) c.blocks.push_back(L(SquareTypes::SolidBlock));
    if (col == 0 && row == 1) c.blocks.push_back(L(SquareTypes::SpiralBlock));
    if (col == 2 && row == 1) c.blocks.push_back(L(SquareTypes::SugarSquare));
  });
  Square* spiralCell = field->GetSquare(0, 1);
  ASSERT_NE(spiralCell->item, nullptr) << "a spiral entry gives a spiral item";
  EXPECT_EQ(spiralCell->item->currentType, level::ItemsTypes::SPIRAL);
  EXPECT_TRUE(spiralCell->subSquares.empty()) << "and no layer";
  PutItem(f.world(), field->GetSquare(1, 1));

  // The centre has no layer to lose, so whatever changes is the hit passing on to its neighbours.
  // It breaks a block that candies cannot enter and spares the sugar, which they can.
  field->GetSquare(1, 1)->DestroyBlock();
  EXPECT_EQ(field->GetSquare(1, 0)->type, SquareTypes::EmptySquare)
      << "the solid block above is hit";
  EXPECT_EQ(field->GetSquare(2, 1)->type, SquareTypes::SugarSquare)
      << "an open layer beside is not";
  EXPECT_EQ(field->GetSquare(1, 2)->type, SquareTypes::EmptySquare);
  // The spiral leaves its square when its destruction ends, a frame after the hit.
  EXPECT_TRUE(spiralCell->item->destroying);
  f.world().RunFrames(2);
  EXPECT_EQ(spiralCell->item, nullptr) << "the spiral beside dies by its neighbour";
}

TEST(Square, BigBlocksAreSharedAndClearedOnlyWhenUncoveredEverywhere) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(3, 3, [](level::SquareBlocks& c, int col, int row) {
    if (col > 1 || row > 1) return;
    c.blocks = {L(SquareTypes::EmptySquare)};
    level::SquareTypeLayer big = L(SquareTypes::BigBlock);
    big.size = {2, 2};
    // The three other cells carry the same 2x2 entry but are flagged as sharing, with originalPos
    // naming the anchor at (0,0). Without the flag each would describe a block of its own.
    if (col != 0 || row != 0) {
      big.anotherSquare = true;
      big.originalPos = {0, 0};
    }
    c.blocks.push_back(big);
  });
  Square* anchor = field->GetSquare(0, 0);
  ASSERT_EQ(anchor->subSquares.size(), 1u);
  Square* block = anchor->subSquares[0].get();
  EXPECT_EQ(block->sizeInSquares, (level::Vector2Int{2, 2}));
  // Centred over the four cells.
  engine::Vec3 centre = block->transform().position();
  // The anchor and (1,1) are opposite corners of the 2x2 area, so the middle of the block is the
  // midpoint between them.
  engine::Vec3 a = anchor->transform().position(),
               d = field->GetSquare(1, 1)->transform().position();
  EXPECT_NEAR(centre.x, (a.x + d.x) / 2, 1e-4);
  EXPECT_NEAR(centre.y, (a.y + d.y) / 2, 1e-4);
  // A sharing cell lists the same object in its subSquares and takes its movement rules from it,
  // yet its type stays EmptySquare. Code that looks for big blocks by type finds just the anchor.
  for (auto [col, row] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
    Square* s = field->GetSquare(col, row);
    ASSERT_EQ(s->subSquares.size(), 1u);
    EXPECT_EQ(s->subSquares[0].get(), block) << "one object for every cell it covers";
    EXPECT_EQ(s->type, SquareTypes::EmptySquare) << "a sharing cell keeps its own kind";
    EXPECT_FALSE(s->CanGoInto()) << "but the block's rules";
  }
  EXPECT_TRUE(block->IsCleared());

  Square* corner = field->GetSquare(1, 1);
  // The marshmello lands on top of the shared block in this one cell. That is enough to make the
  // whole block count as covered.
  corner->CreateObstacle(SquareTypes::Marshmello, 1);
  EXPECT_FALSE(block->IsCleared()) << "one cell still has a layer above it";
  // Takes the marshmello, which is on top; the big block beneath stays for the checks that follow.
  corner->DestroyBlock();
  EXPECT_TRUE(block->IsCleared());
  field->GetSquare(0, 1)->GenItem(false, level::ItemsTypes::SPIRAL, -1);
  EXPECT_FALSE(block->IsCleared()) << "a spiral on one of its cells";

  Square* loose = field->GetSquare(2, 2);
  // IsCleared asks about a layer through the cells that list it. This is a bare cell that is in no
  // subSquares, so the answer is false although nothing covers it.
  EXPECT_FALSE(loose->IsCleared()) << "a square no cell lists";
}

TEST(Square, ReverseDirections) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(1, 1);
  Square* s = field->GetSquare(0, 0);
  // Pairs of a direction and its expected reverse. The four unit directions are turned round; a
  // zero or slanted one has no opposite here and gives {0, 1}.
  const std::pair<Vec2, Vec2> cases[] = {{{0, -1}, {0, 1}}, {{0, 1}, {0, -1}},
                                         {{-1, 0}, {1, 0}}, {{1, 0}, {-1, 0}},
                                         {{0, 0}, {0, 1}},  {{0.5f, 0.5f}, {0, 1}}};
  for (auto [dir, back] : cases) {
    s->direction = dir;
    EXPECT_EQ(s->GetReverseDirection(), back) << dir.x << "," << dir.y;
  }
}

TEST(Square, FallSupportFindsHowFarAnItemCanFall) {
  FieldFixture f;
  // One column of five: rows 0 to 3 are open and the solid block in row 4 is the floor.
  field::FieldBoard* field = f.Build(1, 5, Stack(0, 4, {SquareTypes::SolidBlock}));
  Square* top = field->GetSquare(0, 0);
  Square* s1 = field->GetSquare(0, 1);
  EXPECT_EQ(top->GetNextSquareRecursively(top), field->GetSquare(0, 3))
      << "down to the solid block";
  // With an item in row 2, the search from row 0 ends in row 1. From row 1 it cannot move at all
  // and returns its own start, not null.
  items::Item* low = PutItem(f.world(), field->GetSquare(0, 2));
  EXPECT_EQ(top->GetNextSquareRecursively(top), s1);
  EXPECT_EQ(s1->GetNextSquareRecursively(s1), s1) << "the next square holds an item";

  EXPECT_TRUE(field->GetSquare(0, 3)->IsItemAbove());
  EXPECT_TRUE(field->GetSquare(0, 3)->IsHaveItemsAbove());
  EXPECT_EQ(field->GetSquare(0, 3)->GetItemAbove(), low);
  EXPECT_FALSE(top->IsItemAbove()) << "nothing above an entry";
  EXPECT_TRUE(field->GetSquare(0, 4)->IsHaveSolidAbove() == false);
  EXPECT_FALSE(field->GetSquare(0, 3)->IsHaveSolidAbove());

  // An item standing on its square falls out of it to the farthest reachable square.
  items::Item* it = PutItem(f.world(), top);
  // Clears row 2 again, so that the whole way down to row 3 is open for the next fall.
  low->DestroyItem(false, true, nullptr, false);
  f.world().Step();
  top->CheckFallOut();
  EXPECT_EQ(top->item, nullptr);
  Square* target = field->GetSquare(0, 3);
  // The fall rewires both ends at once: the target holds the item before it has moved there, the
  // item's square is the target, and previousSquare keeps the start.
  EXPECT_EQ(target->item.get(), it);
  EXPECT_EQ(it->square.get(), target);
  EXPECT_EQ(it->previousSquare.get(), top);
  // Rows 0 to 3 are four squares, so the path counts the start as well as the target.
  ASSERT_EQ(it->lastFallPath.size(), 4u) << "the path passes every square on the way";
  EXPECT_EQ(it->lastFallPath.back().square.get(), target);
  EXPECT_GE(top->refillRequests, 1) << "emptying an entry square asks for new items";

  // An item still on its way (farther than 0.3 from its square) does not fall out yet.
  items::Item* late = PutItem(f.world(), s1);
  late->transform().SetPosition(s1->transform().position() + engine::Vec3{0, 0.5f, 0});
  // Row 2 below is empty, so it is the distance of 0.5 alone that keeps the item on its square.
  s1->CheckFallOut();
  EXPECT_EQ(s1->item.get(), late);
}

TEST(Square, RefillIsAskedOnlyOfEntrySquares) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(1, 2);
  Square* entry = field->GetSquare(0, 0);
  Square* below = field->GetSquare(0, 1);
  PutItem(f.world(), entry);
  PutItem(f.world(), below);
  entry->SetItem(nullptr);
  below->SetItem(nullptr);
  // Exactly one: putting an item in asks for nothing, and emptying the square asks once. Row 1 is
  // emptied the same way but is no entry, so its count stays at 0.
  EXPECT_EQ(entry->refillRequests, 1);
  EXPECT_EQ(below->refillRequests, 0);
}

// Hits in game time: at most one layer per 0.2 s once the level's first pass has begun.
TEST(Square, HitGuardInGameTime) {
  harness::GameHarness game;
  game.SetLives(5);
  game.OpenLevelFromMap(2);
  ASSERT_TRUE(game.PressPlay("MenuPlay"));
  ASSERT_TRUE(game.StepUntilState(GameState::Playing));
  core::LevelManager* lm = game.levelManager();
  field::FieldBoard* field = lm->field();
  ASSERT_NE(field, nullptr);
  // Level 2 has solid blocks over sugar: two goal layers on one cell.
  Square* cell = nullptr;
  // Keeps the last match. Two layers are needed, because the cell is hit twice.
  for (Square* s : field->GetSquares())
    if (s->subSquares.size() >= 2 && s->type == SquareTypes::SolidBlock) cell = s;
  ASSERT_NE(cell, nullptr);
  // Goal layers are required here: the fly-off of any other layer blocks further hits by itself
  // and would hide whether the 0.2 s guard works.
  ASSERT_NE(cell->GetSubSquare()->gameObject()->GetComponent<targets::TargetComponent>(), nullptr)
      << "the level's goal counts solid blocks";
  size_t layers = cell->subSquares.size();

  // Two hits in the same frame, with the first pass not yet begun, so the guard does not apply and
  // both take a layer.
  cell->DestroyBlock();
  cell->DestroyBlock();
  EXPECT_EQ(cell->subSquares.size(), layers - 2) << "before the first pass every hit counts";

  game.StepSeconds(0.3f);
  Square* other = nullptr;
  // Another cell is needed, as the first has already lost two layers.
  for (Square* s : field->GetSquares())
    if (s != cell && s->subSquares.size() >= 2 && s->type == SquareTypes::SolidBlock) other = s;
  ASSERT_NE(other, nullptr);
  layers = other->subSquares.size();
  // Stands in for the first pass having begun, which switches the guard on.
  lm->destLoopIterations = 1;
  other->DestroyBlock();
  game.StepSeconds(0.1f);
  other->DestroyBlock();
  EXPECT_EQ(other->subSquares.size(), layers - 1) << "a second hit within 0.2 s is ignored";
  // Now 0.25 s after the hit that counted, but 0.15 s after the ignored one. The layer goes, so an
  // ignored hit must not restart the 0.2 s.
  game.StepSeconds(0.15f);
  other->DestroyBlock();
  EXPECT_EQ(other->subSquares.size(), layers - 2) << "after 0.2 s the cell takes a hit again";
}

// A goal picture under another layer is found once that layer is gone: every layer showing a
// goal picture is marked, not only the one on top when the field opens.
TEST(Square, AClearGoalPictureUnderAnotherLayerIsCountedOnceUncovered) {
  FieldFixture f;
  // Made before the field, since the layers are compared with the goal's picture, and after the
  // fixture, so that the hook is cleared before the fixture goes away.
  ClearGoalLevel goal("Sprites/Targets/sugar");
  ASSERT_NE(goal.picture, nullptr);
  std::vector<Square*> reported;
  // Takes the place of the real count and records what it is given, which is the cell and not the
  // layer with the picture.
  blocks::SquareGoalReports::CheckClearTarget = [&](level::IGoalCounter&, Square* cell) {
    reported.push_back(cell);
  };
  // Sugar (the goal picture) under a solid block; beside it, sugar on top from the start.
  field::FieldBoard* field = f.Build(2, 2, [](level::SquareBlocks& c, int col, int row) {
    if (row != 1) return;
    c.blocks = {L(SquareTypes::EmptySquare), L(SquareTypes::SugarSquare)};
    if (col == 0) c.blocks.push_back(L(SquareTypes::SolidBlock));
  });
  Square* covered = field->GetSquare(0, 1);
  Square* open = field->GetSquare(1, 1);
  ASSERT_EQ(covered->subSquares.size(), 2u);
  Square* sugar = covered->subSquares[0].get();
  EXPECT_TRUE(sugar->isSquareToClear) << "the covered goal layer is marked";
  EXPECT_FALSE(covered->subSquares[1]->isSquareToClear) << "the solid block shows no goal picture";
  // The cell's own flag follows its top layer, so it is false while the solid block covers the
  // marked sugar.
  EXPECT_FALSE(covered->isSquareToClear) << "the cell shows the solid block";
  EXPECT_TRUE(open->isSquareToClear);
  EXPECT_TRUE(open->GetSubSquare()->isSquareToClear);

  covered->DestroyBlock();
  ASSERT_EQ(covered->GetSubSquare(), sugar) << "the hit took the solid block away";
  // At 60 frames a second 1.5 s is 90 frames, so 100 leaves ten to spare.
  f.world().RunFrames(100);  // the clear check looks 1.5 s after the hit
  // The sugar in the next column is marked too but was not hit, and it must not appear in this
  // list.
  EXPECT_EQ(reported, (std::vector<Square*>{covered})) << "the uncovered picture is counted";
  EXPECT_TRUE(covered->subSquares.empty()) << "and leaves the field";
  EXPECT_EQ(covered->type, SquareTypes::EmptySquare);
}

// Breaking a big block from any cell it covers leaves every one of them as it was under it; the
// cell that holds the block (its anchor) too, and an emptied entry among them asks for items.
TEST(Square, ABigBlockBrokenFromAnotherCellLeavesItsAnchorEmpty) {
  // The far corner, the anchor itself and a cell beside it; each hit destroys the block, so each
  // round builds a new field.
  for (auto [hitCol, hitRow] : {std::pair{1, 1}, {0, 0}, {1, 0}}) {
    SCOPED_TRACE(testing::Message() << "hit at " << hitCol << "," << hitRow);
    FieldFixture f;
    field::FieldBoard* field = f.Build(3, 3, [](level::SquareBlocks& c, int col, int row) {
      if (col > 1 || row > 1) return;
      c.blocks = {L(SquareTypes::EmptySquare)};
      level::SquareTypeLayer big = L(SquareTypes::BigBlock);
      if (col != 0 || row != 0) {
        big.anotherSquare = true;
        big.originalPos = {0, 0};
      }
      c.blocks.push_back(big);
    });
    Square* anchor = field->GetSquare(0, 0);
    ASSERT_EQ(anchor->type, SquareTypes::BigBlock);
    std::vector<Square*> cells{anchor, field->GetSquare(1, 0), field->GetSquare(0, 1),
                               field->GetSquare(1, 1)};
    // Building the field may already have asked for items, so the counts are taken now and
    // compared after the hit.
    std::vector<int> refills;
    for (Square* s : cells) refills.push_back(s->refillRequests);

    field->GetSquare(hitCol, hitRow)->DestroyBlock();
    for (size_t i = 0; i < cells.size(); ++i) {
      Square* s = cells[i];
      EXPECT_EQ(s->type, SquareTypes::EmptySquare) << s->ToString();
      // No cell may keep the broken block in its subSquares. The object is shared, so a cell left
      // out would still follow the rules of a block that is gone.
      EXPECT_EQ(s->GetSubSquare(), s) << s->ToString();
      EXPECT_TRUE(s->IsFree()) << s->ToString();
      if (s->isEnterPoint) {
        EXPECT_GT(s->refillRequests, refills[i]) << s->ToString() << ": an emptied entry refills";
      }
    }
  }
}
