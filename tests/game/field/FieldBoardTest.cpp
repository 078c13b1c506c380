/*
 * Checks a built field from outside: where its squares stand, how they link into flows, what cuts
 * or redirects those links, and what look-ups and blasts return. The small fields come from a
 * fixture whose optional callback edits the description of each cell, and the tests then read the
 * finished links back from the squares. Where items matter they are put in by hand, and the world
 * is stepped when one has to move. One test opens the shipped levels through the game harness
 * instead. Cells are (column, row) with row 0 at the top, while direction vectors have y pointing
 * up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "blocks/IField.h"
#include "blocks/IMarmaladeTargetable.h"
#include "blocks/ISquareItemCommon.h"
#include "blocks/TeleportDirector.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/generation/GenerationFixture.h"
#include "game/level/FieldFixture.h"
#include "gumdrop/engine/Random.h"
#include "items/Item.h"
#include "items/ItemKind.h"
#include "support/GameHarness.h"
#include "system/SoundBase.h"

using namespace gumdrop;
using blocks::Square;
using engine::Vec2;
using fieldtest::FieldFixture;
using level::SquareTypes;

namespace {

// Turns a list of handles into plain pointers in the same order, so that it can be compared
// directly with a vector collected by walking the squares.
std::vector<Square*> Raw(const std::vector<engine::Ref<Square>>& refs) {
  std::vector<Square*> out;
  for (const auto& r : refs) out.push_back(r.get());
  return out;
}

// Looks at direct children only, and passes over one already marked destroyed, so a border or
// separator that is on its way out does not count as present.
bool HasChild(const Square* s, const std::string& name) {
  for (engine::Transform* t : s->gameObject()->transform().children())
    if (t->gameObject()->name == name && !t->gameObject()->destroyed()) return true;
  return false;
}

// Links item and square both ways, since the item keeps its square and the square its item, and
// moves the item onto the square. It leaves the item's field unset, so a test that lets the item
// fall has to set that itself.
items::Item* PutItem(engine::World& w, Square* s,
                     level::ItemsTypes kind = level::ItemsTypes::NONE) {
  items::Item* it = items::ItemKind::Add(w.CreateObject("it"), kind);
  it->square = s;
  it->transform().SetPosition(s->transform().position());
  s->SetItem(it);
  return it;
}

}  // namespace

TEST(FieldBoard, SquaresStandOnTheGridWithTheDefaultPitch) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(9, 9);
  ASSERT_EQ(field->GetSquares().size(), 81u);
  Square* s = field->GetSquare(3, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->col, 3);
  EXPECT_EQ(s->row, 2);
  // With a pitch of 1.2, column 3 stands at 3 * 1.2 = 3.6 and row 2 at -(2 * 1.2) = -2.4, both
  // relative to the field.
  EXPECT_NEAR(s->transform().localPosition->x, 3.6f, 1e-5);
  EXPECT_NEAR(s->transform().localPosition->y, -2.4f, 1e-5);
  engine::Vec3 a = field->GetSquare(0, 0)->transform().position();
  engine::Vec3 b = field->GetSquare(1, 1)->transform().position();
  EXPECT_NEAR(b.x - a.x, 1.2f, 1e-5) << "neighbours are one pitch apart in the world";
  EXPECT_NEAR(b.y - a.y, -1.2f, 1e-5) << "rows grow downwards";

  // The last argument chooses what happens outside the field: false gives null, true clamps each
  // coordinate on its own, so column 9 becomes 8 and (-1, -5) becomes (0, 0).
  EXPECT_EQ(field->GetSquare(9, 0, false), nullptr);
  EXPECT_EQ(field->GetSquare(9, 0, true), field->GetSquare(8, 0));
  EXPECT_EQ(field->GetSquare(-1, -5, true), field->GetSquare(0, 0));
  // Both halves here go to 2, the nearest even number, where rounding halves up would give column
  // 3.
  EXPECT_EQ(field->GetSquare(Vec2{2.5f, 1.5f}), field->GetSquare(2, 2)) << "halves round to even";
  // Here the even neighbour of 3.5 is the upper one, 4, which tells this rule apart from rounding
  // halves down.
  EXPECT_EQ(field->GetSquare(Vec2{3.5f, 0.4f}), field->GetSquare(4, 0));
  // -0.6 rounds to -1, which is outside. Cutting off the fraction instead would wrongly find
  // column 0.
  EXPECT_EQ(field->GetSquare(Vec2{-0.6f, 0}), nullptr);

  // The field centres itself on its pivot: y = 0 at the middle row.
  EXPECT_NEAR(field->GetPosition().y, 0, 1e-4);
  EXPECT_NEAR(field->GetCenter().x, field->GetSquare(4, 4)->transform().position().x, 1e-4);
  engine::Rect r = field->GetFieldRect();
  // The rectangle runs between the centres of the outer squares: 8 steps of 1.2 make 9.6, not the
  // 10.8 that nine full squares would cover.
  EXPECT_NEAR(r.width, 9.6f, 1e-4);
  EXPECT_NEAR(r.height, 9.6f, 1e-4);
}

TEST(FieldBoard, CheckerPatternForOddAndEvenWidths) {
  // With 3 columns a flag flipped at every square already starts the next row on the other
  // picture. With 4 it would come back to the same one and give vertical stripes, so both widths
  // have to be tried.
  for (int cols : {3, 4}) {
    FieldFixture f;
    field::FieldBoard* field = f.Build(cols, 3);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < cols; ++col) {
        std::string here = FieldFixture::Look(field->GetSquare(col, row));
        // An empty name would differ from any real picture and let the comparisons below pass
        // without showing a pattern.
        ASSERT_FALSE(here.empty());
        if (col + 1 < cols) {
          EXPECT_NE(here, FieldFixture::Look(field->GetSquare(col + 1, row)))
              << cols << " columns: (" << col << "," << row << ") and its right neighbour";
        }
        if (row + 1 < 3) {
          EXPECT_NE(here, FieldFixture::Look(field->GetSquare(col, row + 1)))
              << cols << " columns: (" << col << "," << row << ") and the square below";
        }
      }
    // The flag starts false and is flipped before each row only for even widths.
    EXPECT_EQ(FieldFixture::Look(field->GetSquare(0, 0)),
              cols % 2 ? "Sprites/Field/square_0" : "Sprites/Field/square_1")
        << cols << " columns";
  }
}

TEST(FieldBoard, HolesAreEmptyNoneSquaresWithoutAPicture) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(3, 2, [](level::SquareBlocks& c, int col, int row) {
    // A hole can be described in two ways: by the plain block kind with an empty layer list, or,
    // as in column 2, by a layer list that ends in NONE on top of an ordinary square. Both must
    // give the same result.
    if (col == 1 && row == 1) c.block = SquareTypes::NONE;  // no layers at all
    if (col == 2 && row == 1) {
      c.blocks = {level::SquareTypeLayer{SquareTypes::EmptySquare, false, {}, false, {}},
                  level::SquareTypeLayer{SquareTypes::NONE, false, {}, false, {}}};
    }
  });
  // Column 0 is an ordinary square in the same row, so the checks also show that its neighbours'
  // holes do not spread to it.
  for (auto [col, hole] : {std::pair{0, false}, {1, true}, {2, true}}) {
    Square* s = field->GetSquare(col, 1);
    EXPECT_EQ(s->IsNone(), hole) << "column " << col;
    EXPECT_EQ(s->GetSpriteRenderer()->enabled(), !hole) << "column " << col;
    EXPECT_EQ(s->IsFree(), !hole);
  }
  Square* aboveHole = field->GetSquare(1, 0);
  EXPECT_EQ(aboveHole->sequence.size(), 1u) << "a fall sequence stops at a hole";
  // The search for the lowest reachable square answers with the square it started from when it can
  // go no further, not with null.
  EXPECT_EQ(aboveHole->GetNextSquareRecursively(aboveHole), aboveHole)
      << "nothing falls into a hole";
  // 3 x 2 = 6 with both holes counted. Look-ups by column and row depend on the array having no
  // gaps.
  EXPECT_EQ(field->GetSquares().size(), 6u) << "holes stay in the array";
}

// One 3 x 3 field per gravity direction, entries on the upstream edge.
TEST(FieldBoard, NextSquaresEntriesAndSequencesForEveryGravity) {
  struct Case {
    const char* name;
    Vec2 dir;
    int dc, dr;  // where the next square is
  };
  // Direction vectors have y pointing up but rows are numbered downwards, so {0, -1} leads to row
  // + 1 and {0, 1} to row - 1.
  const Case cases[] = {{"down", {0, -1}, 0, 1},
                        {"up", {0, 1}, 0, -1},
                        {"left", {-1, 0}, -1, 0},
                        {"right", {1, 0}, 1, 0}};
  for (const Case& c : cases) {
    FieldFixture f;
    field::FieldBoard* field = f.Build(3, 3, [&](level::SquareBlocks& cell, int col, int row) {
      cell.direction = c.dir;
      // The upstream edge: where the flow comes from.
      int upCol = c.dc > 0 ? 0 : (c.dc < 0 ? 2 : -1);
      // For a flow to the right upCol is 0 and upRow is -1. No cell has index -1, so only the axis
      // of the flow decides which three cells become entries.
      int upRow = c.dr > 0 ? 0 : (c.dr < 0 ? 2 : -1);
      cell.enterSquare = col == upCol || row == upRow;
    });
    EXPECT_EQ(field->enterPoints, 3) << c.name;
    for (Square* s : field->GetSquares()) {
      // At the downstream edge this lies outside the field and is null, and the square must then
      // have no next square either.
      Square* expected = field->GetSquare(s->col + c.dc, s->row + c.dr);
      EXPECT_EQ(s->nextSquare.get(), expected) << c.name << " " << s->ToString();
      if (expected) {
        EXPECT_EQ(expected->GetPreviousSquare(), s) << c.name;
      }
      ASSERT_NE(s->enterSquare, nullptr) << c.name;
      EXPECT_TRUE(s->enterSquare->isEnterPoint) << c.name;
      // Each flow crosses the whole 3 x 3 field, so each square belongs to a sequence of three,
      // whichever way it runs.
      EXPECT_EQ(s->sequence.size(), 3u) << c.name;
      EXPECT_TRUE(s->linkedEnterSquare) << c.name;
      // The sequence runs from its lowest square up to the entry.
      ASSERT_FALSE(s->sequence.empty());
      EXPECT_EQ(s->sequence.back().get(), s->enterSquare.get()) << c.name;
      // The order is an index into the sequence counted from the exit: in a downward column the
      // bottom square has 0, the middle one 1 and the entry 2.
      EXPECT_EQ(s->sequence[static_cast<size_t>(s->orderInSequence)].get(), s) << c.name;
      EXPECT_EQ(s->IsBottom(), s->nextSquare == nullptr) << c.name;
      // The squares above it in its flow, nearest first.
      std::vector<Square*> above;
      // Walks upstream link by link to build the expected list independently of the stored one. It
      // ends at the entry, which has no previous square.
      for (Square* a = s->GetPreviousSquare(); a; a = a->GetPreviousSquare()) above.push_back(a);
      EXPECT_EQ(Raw(s->sequenceBeforeThisSquare), above) << c.name << " " << s->ToString();
    }
    // Non-down flows mark their exits and entries with arrows; the exits are the bottom row.
    bool down = c.dr > 0;
    // A downward flow without an ingredient goal gets no exit marks, so its bottom row is empty
    // even though its lowest squares do answer true to IsBottom.
    EXPECT_EQ(field->GetBottomRow().size(), down ? 0u : 3u) << c.name;
    for (Square* s : field->GetBottomRow()) EXPECT_TRUE(s->IsBottom()) << c.name;
    EXPECT_EQ(field->GetSquare(1, 1)->gameObject()->name, "Square_1_1");
    // Swapping dc and dr gives a step across the flow: for down (0, 1) it compares (1, 1) with (2,
    // 1), for right (1, 0) with (1, 2).
    EXPECT_EQ(field->GetSquare(1, 1)->squaresGroup,
              field->GetSquare(1 + c.dr, 1 + c.dc)->squaresGroup)
        << c.name << ": one group per row across the flow";
    // Without the swap the step follows the flow: for down it compares (1, 1) with (1, 2).
    EXPECT_NE(field->GetSquare(1, 1)->squaresGroup,
              field->GetSquare(1 + c.dc, 1 + c.dr)->squaresGroup)
        << c.name << ": the next square along the flow is in another group";
  }
}

TEST(FieldBoard, AStoppedSquareHasNoNextSquare) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(1, 3, [](level::SquareBlocks& c, int, int row) {
    // A zero direction is no flow at all. Items can still come in from above, because that link
    // belongs to the square above.
    if (row == 1) c.direction = {0, 0};
  });
  EXPECT_EQ(field->GetSquare(0, 0)->nextSquare.get(), field->GetSquare(0, 1));
  EXPECT_EQ(field->GetSquare(0, 1)->nextSquare, nullptr) << "items stop there";
  // With no direction to reverse, the answer is straight up, the same as for a downward flow.
  EXPECT_EQ(field->GetSquare(0, 1)->GetReverseDirection(), (Vec2{0, 1}));
  // The square below is fed by nothing: it starts a sequence of its own and links no entry.
  Square* below = field->GetSquare(0, 2);
  EXPECT_EQ(below->GetPreviousSquare(), nullptr);
  // The first square of a cut-off sequence names itself as its entry. A set enterSquare therefore
  // does not prove that new items can arrive, and linkedEnterSquare has to be asked for that.
  EXPECT_EQ(below->enterSquare.get(), below);
  EXPECT_FALSE(below->linkedEnterSquare);
}

TEST(FieldBoard, OppositeFlowsAreSeparatedByABorder) {
  {
    FieldFixture f;  // up over down: the top square falls down, the one below rises
    field::FieldBoard* field = f.Build(1, 2, [](level::SquareBlocks& c, int, int row) {
      c.direction = row == 0 ? Vec2{0, -1} : Vec2{0, 1};
      // Both squares are entries, since nothing could feed either of them across the border.
      c.enterSquare = true;
    });
    Square* top = field->GetSquare(0, 0);
    Square* bottom = field->GetSquare(0, 1);
    EXPECT_TRUE(HasChild(top, "Border"));
    EXPECT_EQ(top->nextSquare, nullptr) << "no link across the border";
    EXPECT_EQ(bottom->nextSquare, nullptr);
    EXPECT_EQ(top->GetNeighborBottom(), nullptr);
    // By default the neighbour look-ups respect borders and separators. Passing false ignores them
    // and returns whatever cell lies there.
    EXPECT_EQ(top->GetNeighborBottom(false), bottom) << "the cell is still there";
    EXPECT_EQ(bottom->GetNeighborTop(), nullptr);
    // The only other square in this field is behind the border, so the list of neighbours on all
    // four sides comes out empty.
    EXPECT_TRUE(top->GetAllNeghborsCross().empty());
  }
  {
    FieldFixture f;  // right-flowing cell next to a left-flowing one
    field::FieldBoard* field = f.Build(2, 1, [](level::SquareBlocks& c, int col, int) {
      c.direction = col == 0 ? Vec2{1, 0} : Vec2{-1, 0};
    });
    EXPECT_TRUE(HasChild(field->GetSquare(0, 0), "Border"));
    // The cut is stored on both squares, each with the direction as seen from itself: {1, 0} on
    // the left one and {-1, 0} on the right one.
    EXPECT_TRUE(field->GetSquare(0, 0)->IsDirectionRestricted({1, 0}));
    EXPECT_TRUE(field->GetSquare(1, 0)->IsDirectionRestricted({-1, 0}));
    EXPECT_EQ(field->GetSquare(0, 0)->nextSquare, nullptr);
  }
  {
    FieldFixture f;  // the same flow side by side: no border
    field::FieldBoard* field = f.Build(2, 2);
    EXPECT_FALSE(HasChild(field->GetSquare(0, 0), "Border"));
    EXPECT_TRUE(field->GetSquare(0, 0)->directionRestriction.empty());
  }
}

TEST(FieldBoard, SeparatorsCutTheLinkOnTheirSide) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(2, 3, [](level::SquareBlocks& c, int col, int row) {
    // The description sets each separator on one cell only. Building the field has to carry the
    // cut over to the cell on the other side.
    if (col == 0 && row == 0) c.separatorIndexes[level::SquareBlocks::kBottom] = true;
    if (col == 0 && row == 1) c.separatorIndexes[level::SquareBlocks::kRight] = true;
  });
  Square* a = field->GetSquare(0, 0);
  Square* b = field->GetSquare(0, 1);
  EXPECT_TRUE(HasChild(a, "Separator"));
  EXPECT_EQ(a->nextSquare, nullptr) << "nothing falls through a separator";
  EXPECT_TRUE(b->IsDirectionRestricted({0, 1})) << "the neighbour is cut from its side too";
  EXPECT_EQ(b->GetNeighborTop(), nullptr);
  // Being cut off from above does not turn the square into an entry, so no new items appear in it.
  EXPECT_TRUE(b->isEnterPoint == false);
  EXPECT_EQ(b->enterSquare.get(), b) << "below a separator the flow starts anew";
  EXPECT_EQ(b->GetNeighborRight(), nullptr);
  // The separator was set on the right side of (0, 1) and is seen here from its other side, where
  // it blocks the way left.
  EXPECT_EQ(field->GetSquare(1, 1)->GetNeighborLeft(), nullptr);
  EXPECT_EQ(field->GetSquare(1, 1)->GetNeighborTop(), field->GetSquare(1, 0)) << "other sides stay";
  // Separators are drawn upright on the left and right sides.
  for (engine::Transform* t : b->gameObject()->transform().children())
    if (t->gameObject()->name == "Separator") {
      EXPECT_NEAR(t->localEulerAngles().z, 90.0f, 1e-3);
    }
}

TEST(FieldBoard, TeleportsLinkTheirEndsWhateverTheDirection) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(3, 4, [](level::SquareBlocks& c, int col, int row) {
    if (col == 0 && row == 1) {
      c.teleportCoordinatesLinked = {2, 3};
      // Only the entrance carries the target's coordinates. The exit gets its link back to the
      // entrance while the field is built.
      c.isEnterTeleport = true;
      c.direction = {1, 0};  // the teleport wins over the flow
    }
  });
  Square* entry = field->GetSquare(0, 1);
  Square* exit = field->GetSquare(2, 3);
  EXPECT_EQ(entry->teleportDestination.get(), exit);
  EXPECT_EQ(exit->teleportOrigin.get(), entry);
  EXPECT_EQ(entry->nextSquare.get(), exit);
  // (2, 2) lies directly above the exit and would feed it by plain gravity, but the teleport takes
  // over that link as well.
  EXPECT_EQ(exit->GetPreviousSquare(), entry);
  ASSERT_NE(entry->teleport, nullptr);
  ASSERT_NE(exit->teleport, nullptr);
  EXPECT_TRUE(entry->teleport->isEnter);
  EXPECT_FALSE(exit->teleport->isEnter);
  EXPECT_EQ(exit->enterSquare.get(), field->GetSquare(0, 0)) << "the exit is fed through the entry";

  // A path through the teleport: the exit is reached at once.
  auto path = field->GetWaypoints(field->GetSquare(0, 0), exit, {});
  // The path includes its start: (0, 0), the entrance at (0, 1), then the exit at (2, 3).
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[1].square.get(), entry);
  EXPECT_EQ(path[2].square.get(), exit);
  // The flag sits on the point that is reached by the jump. The item still has to travel to the
  // entrance, so only the exit is marked.
  EXPECT_FALSE(path[1].instant);
  EXPECT_TRUE(path[2].instant);
  // When start and end are the same there is nothing to travel, and the path is empty instead of
  // holding that one square.
  EXPECT_EQ(field->GetWaypoints(exit, exit, {}).size(), 0u);
}

// An item falling through a teleport plays the effect of each end it passes.
TEST(FieldBoard, AnItemFallingThroughATeleportPlaysTheEffectOfBothEnds) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(3, 4, [](level::SquareBlocks& c, int col, int row) {
    if (col == 0 && row == 1) {
      c.teleportCoordinatesLinked = {2, 3};
      c.isEnterTeleport = true;
    }
  });
  Square* top = field->GetSquare(0, 0);
  Square* entry = field->GetSquare(0, 1);
  Square* exit = field->GetSquare(2, 3);
  ASSERT_NE(entry->teleport, nullptr);
  ASSERT_NE(exit->teleport, nullptr);
  // The item belongs to its final square from the start, and only its position is moved back to
  // the top. The fall then brings the picture to where the field already counts the item.
  items::Item* it = PutItem(f.world(), exit);
  // PutItem does not set this, and the falling item needs to know its field.
  it->field = field;
  it->transform().SetPosition(top->transform().position());
  it->needFall = true;
  it->StartFallingTo(field->GetWaypoints(top, exit, {}));
  // The limit of 600 steps keeps a stuck item from hanging the test, as the check below then fails
  // because it is still falling.
  for (int i = 0; i < 600 && (it->falling || it->needFall); ++i) f.world().Step();
  ASSERT_FALSE(it->falling);
  EXPECT_NEAR(it->transform().position().x, exit->transform().position().x, 0.05f);
  EXPECT_NEAR(it->transform().position().y, exit->transform().position().y, 0.05f);
  EXPECT_EQ(entry->teleport->played, 1) << "the way in";
  EXPECT_GE(exit->teleport->played, 1) << "the way out";
  // Each effect played brings exactly one sound, so the count has to match the two ends together.
  EXPECT_EQ(system::SoundBase::Count("teleport"), entry->teleport->played + exit->teleport->played);
  EXPECT_EQ(field->GetSquare(1, 1)->teleport, nullptr) << "a square that is no teleport has none";
}

TEST(FieldBoard, ArrowsMarkExitsWhenIngredientsOrSideFlowsNeedThem) {
  FieldFixture f;  // down flow, no ingredient goal: no arrows
  field::FieldBoard* field = f.Build(2, 2);
  for (Square* s : field->GetSquares()) {
    EXPECT_EQ(s->arrow, nullptr);
    EXPECT_FALSE(s->bottomRow);
  }
  FieldFixture g;  // flows to the left, entries on the right edge
  field = g.Build(3, 1, [](level::SquareBlocks& c, int col, int) {
    c.direction = {-1, 0};
    // The flow runs left, so items come in at column 2 and leave at column 0. Column 1 is neither
    // and must stay without an arrow.
    c.enterSquare = col == 2;
  });
  Square* exit = field->GetSquare(0, 0);
  Square* entry = field->GetSquare(2, 0);
  ASSERT_NE(exit->arrow, nullptr);
  EXPECT_TRUE(exit->bottomRow) << "ingredients leave the field at an exit arrow";
  ASSERT_NE(entry->arrow, nullptr) << "a side entry shows where items come in";
  EXPECT_FALSE(entry->bottomRow);
  EXPECT_EQ(field->GetSquare(1, 0)->arrow, nullptr);
  // Turning the vector {0, -1} by 270 degrees gives {-1, 0}, the direction of this flow.
  EXPECT_NEAR(exit->arrow->transform().localEulerAngles().z, 270.0f, 1e-2)
      << "the arrow, drawn pointing down, is turned to the flow";
}

TEST(FieldBoard, ItemLookUps) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(3, 2);
  std::vector<items::Item*> made;
  // Row 0 stays empty, so the look-ups also have to pass over squares without an item.
  for (int c = 0; c < 3; ++c) made.push_back(PutItem(f.world(), field->GetSquare(c, 1)));
  made[1]->currentType = level::ItemsTypes::PACKAGE;
  EXPECT_EQ(field->GetItems(), made);
  // The first argument keeps plain candies only, which drops the package in the middle.
  EXPECT_EQ(field->GetItems(true), (std::vector<items::Item*>{made[0], made[2]}));
  // The second argument lists items to leave out. The package is back, because plain ones are no
  // longer asked for.
  EXPECT_EQ(field->GetItems(false, {made[0]}), (std::vector<items::Item*>{made[1], made[2]}));
  made[2]->destroying = true;
  // The third argument leaves out items that are being destroyed. Without it they are still
  // returned.
  EXPECT_EQ(field->GetItems(false, {}, true), (std::vector<items::Item*>{made[0], made[1]}));
  EXPECT_EQ(field->GetAllExtaItems(), (std::vector<items::Item*>{made[1]}));

  // Undoes the two changes above so that all three items can be picked again.
  made[1]->currentType = level::ItemsTypes::NONE;
  made[2]->destroying = false;
  // A fixed seed makes the draw the same on each run.
  engine::Random::Shared().Seed(7);
  auto picked = field->GetRandomItems(5);
  // The picks come in random order, so both lists are sorted by pointer before they are compared.
  std::sort(picked.begin(), picked.end());
  std::vector<items::Item*> all = made;
  std::sort(all.begin(), all.end());
  EXPECT_EQ(picked, all) << "five asked, three there: each once";
  EXPECT_EQ(field->GetRandomItems(2).size(), 2u);
  // A negative count gives an empty list. Taken as an unsigned size it would turn into a huge one.
  EXPECT_TRUE(field->GetRandomItems(-1).empty());
  EXPECT_EQ(field->GetItemsFromBottomOrder().size(), 3u);
}

TEST(FieldBoard, CountsLayersOfAGoalKindAndFindsEmptySquares) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(2, 3, [](level::SquareBlocks& c, int col, int row) {
    if (col == 0 && row == 1) {
      c.block = SquareTypes::SolidBlock;
      // One cell with two layers counts as 2 for its goal, because the count is of layers and not
      // of squares.
      c.blockLayer = 2;
    }
  });
  // The kind may be given with its dotted prefix or by its last part alone, and both must count
  // the same.
  EXPECT_EQ(field->CountSquaresByType("Gumdrop.Scripts.TargetScripts.SolidBlock"), 2);
  EXPECT_EQ(field->CountSquaresByType("SolidBlock"), 2);
  EXPECT_EQ(field->CountSquaresByType("Gumdrop.Scripts.TargetScripts.Nothing"), 0);
  // Below the solid block no new item can arrive.
  std::vector<Square*> empty = field->GetEmptySquares();
  // (0, 2) holds no item either, but the solid block above it shuts it off from the entry. (1, 2)
  // in the open column is reported.
  EXPECT_EQ(std::count(empty.begin(), empty.end(), field->GetSquare(0, 2)), 0);
  EXPECT_EQ(std::count(empty.begin(), empty.end(), field->GetSquare(1, 2)), 1);
  EXPECT_EQ(field->GetTopSquareInCol(0), field->GetSquare(0, 0));
}

TEST(FieldBoard, DeepCopyAndClear) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(2, 2);
  PutItem(f.world(), field->GetSquare(1, 1));
  auto copy = field->DeepCopy();
  // The copy covers all four squares, and the checks below make sure that they point to the copy
  // as their field and not to the original.
  ASSERT_EQ(copy->squaresArray.size(), 4u);
  Square* c = copy->GetSquare(1, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, field->GetSquare(1, 1)) << "the copy has squares of its own";
  EXPECT_EQ(c->GetField(), copy.get());
  c->type = SquareTypes::NONE;
  EXPECT_FALSE(field->GetSquare(1, 1)->IsNone()) << "changing the copy leaves the field";

  // This handle does not keep the object alive. It turns false once the object is destroyed, which
  // is how the last check sees that the item is gone.
  engine::Ref<engine::SceneObject> item(field->GetSquare(1, 1)->item->gameObject());
  field->Clear();
  EXPECT_EQ(field->GetSquare(0, 0), nullptr);
  EXPECT_FALSE(item) << "the items go with their squares";
}

// Every shipped level builds its fields with the links its description asks for.
TEST(FieldBoard, EveryShippedLevelBuildsItsFields) {
  for (int n = 1; n <= 5; ++n) {
    // A new game for each level keeps squares, items and counters of one level out of the next.
    harness::GameHarness game;
    game.SetLives(5);
    game.OpenLevelFromMap(n);
    ASSERT_TRUE(game.PressPlay("MenuPlay")) << "level " << n;
    ASSERT_TRUE(game.StepUntilState(level::GameState::Playing)) << "level " << n;
    core::LevelManager* lm = game.levelManager();
    ASSERT_EQ(lm->fieldBoards.size(), lm->levelData->fields.size());
    int teleports = 0, separators = 0, borders = 0;
    for (const auto& ref : lm->fieldBoards) {
      field::FieldBoard* field = ref.get();
      const level::FieldData& data = field->fieldData;
      // Holes are included here, so the size is always rows times columns.
      ASSERT_EQ(field->GetSquares().size(), static_cast<size_t>(data.maxRows * data.maxCols));
      EXPECT_GT(field->enterPoints, 0) << "level " << n;
      for (Square* s : field->GetSquares()) {
        const level::SquareBlocks* cell = data.GetCell(s->col, s->row);
        // Holes take part in no flow and have neither an entry nor a sequence, so the checks below
        // would fail on them.
        if (s->IsNone()) continue;
        EXPECT_NE(s->enterSquare, nullptr) << "level " << n << " " << s->ToString();
        EXPECT_FALSE(s->sequence.empty()) << "level " << n << " " << s->ToString();
        // Only the entrance has a destination, so each pair is counted once even though both of
        // its ends are squares of the field.
        if (s->teleportDestination) {
          ++teleports;
          EXPECT_EQ(s->nextSquare, s->teleportDestination);
          EXPECT_EQ(s->teleportDestination->teleportOrigin.get(), s);
        }
        // Counts the flags in the description, which are set on one side only, so a separator
        // between two cells is not counted twice.
        for (bool sep : cell->separatorIndexes) separators += sep;
        borders += HasChild(s, "Border");
        // The kind on top is what the description stacked last (jelly goes under).
        SquareTypes last = cell->blocks.empty() ? cell->block : cell->blocks.back().squareType;
        if (last != SquareTypes::JellyBlock) {
          EXPECT_EQ(s->type, last) << "level " << n << " " << s->ToString();
        }
        // Each layer stacked on a cell has to point back to that cell's main square.
        for (const auto& layer : s->subSquares) {
          ASSERT_NE(layer, nullptr);
          EXPECT_EQ(layer->mainSquare.get(), s);
        }
      }
    }
    const int wantTeleports = n == 4 ? 3 : 0, wantSeparators = n == 3 ? 3 : 0;
    EXPECT_EQ(teleports, wantTeleports) << "level " << n;
    EXPECT_EQ(separators, wantSeparators) << "level " << n;
    EXPECT_EQ(borders > 0, n == 5) << "level " << n << ": left and right flows meet in field 2";
    if (n == 2) {
      // Every solid layer is a goal object and counted by the solid-block goal.
      int solid = lm->fieldBoards[0]->CountSquaresByType("SolidBlock");
      // Eight layers from the first term and two from the second make 10.
      EXPECT_EQ(solid, 2 * 4 + 2);
      // One marker per layer: the 10 solid ones plus 4 and 24 make 38. A cell with two layers adds
      // two markers.
      EXPECT_EQ(static_cast<int>(lm->fieldBoards[0]->GetTargetObjects().size()),
                solid + 4 * 1 + 12 * 2)
          << "solid and sugar layers carry a goal marker";
    }
  }
}

// The goals, the marmalade and the field ask a square what they ask an item, through the same
// interfaces, without knowing which of the two they hold.
TEST(FieldBoard, ASquareAnswersAsSquaresAndItemsDo) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(2, 2, [](level::SquareBlocks& c, int col, int row) {
    if (col == 1 && row == 1)
      c.blocks = {level::SquareTypeLayer{SquareTypes::EmptySquare, false, {}, false, {}},
                  level::SquareTypeLayer{SquareTypes::SugarSquare, false, {}, false, {}}};
  });
  Square* cell = field->GetSquare(1, 1);
  Square* layer = cell->GetSubSquare();
  // If both were the same square, the loop below would check one object twice and prove nothing
  // about layers.
  ASSERT_NE(layer, cell);
  for (Square* s : {cell, layer}) {
    // The interfaces are looked up on the scene object, as callers do that do not know whether
    // they hold a square or an item.
    engine::SceneObject* obj = s->gameObject();
    auto* common = obj->GetComponent<blocks::ISquareItemCommon>();
    auto* inField = obj->GetComponent<blocks::IField>();
    auto* target = obj->GetComponent<blocks::IMarmaladeTargetable>();
    ASSERT_NE(common, nullptr);
    ASSERT_NE(inField, nullptr);
    ASSERT_NE(target, nullptr);
    // A layer has to name the same field as the cell it lies on.
    EXPECT_EQ(inField->GetField(), field);
    EXPECT_EQ(common->GetSprite(), s->GetSprite());
    EXPECT_EQ(common->GetSpriteRenderer(), s->GetSpriteRenderer());
    EXPECT_EQ(target->GetSceneObject(), obj);
  }
  auto* common = cell->gameObject()->GetComponent<blocks::ISquareItemCommon>();
  EXPECT_EQ(FieldFixture::Look(cell), "Sprites/Targets/sugar") << "a cell shows its top layer";
  EXPECT_TRUE(common->IsBottom()) << "the lowest square of its column";
  EXPECT_FALSE(
      field->GetSquare(1, 0)->gameObject()->GetComponent<blocks::ISquareItemCommon>()->IsBottom());

  auto* target = cell->gameObject()->GetComponent<blocks::IMarmaladeTargetable>();
  // An empty square answers null here, so callers have to check before using the item.
  EXPECT_EQ(target->GetItem(), nullptr);
  items::Item* it = PutItem(f.world(), cell);
  EXPECT_EQ(target->GetItem(), it);
  engine::SceneObject* flight = f.world().CreateObject("flight");
  // Set through the interface and read back twice, as the square's own field and through the
  // getter, to show that both are one value.
  target->SetMarmaladeTarget(flight);
  EXPECT_EQ(cell->marmaladeTarget.get(), flight);
  EXPECT_EQ(target->GetMarmaladeTarget(), flight);
}

namespace {

// A field of hand-placed candies, one row of colours per text row ('.' leaves a square empty).
field::FieldBoard* Paint(gentest::GenerationFixture& g, const std::vector<std::string>& rows) {
  // The width comes from the first text row, so there must be at least one row and the others must
  // be as long. A digit becomes its colour number: '3' - '0' is 3.
  int cols = static_cast<int>(rows.front().size()), n = static_cast<int>(rows.size());
  field::FieldBoard* field = g.Build(cols, n);
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < cols; ++col)
      if (char c = rows[static_cast<size_t>(row)][static_cast<size_t>(col)]; c != '.')
        g.Put(field->GetSquare(col, row), c - '0');
  return field;
}

using Cells = std::vector<std::pair<int, int>>;

// The cells of a list of items, in the list's order.
Cells At(const std::vector<items::Item*>& list) {
  // Reads the square of each item without a check, so it is only for items that stand on the
  // field.
  Cells out;
  for (const items::Item* it : list) out.emplace_back(it->square->col, it->square->row);
  return out;
}

// Orders cells by column, then row, so that two groups can be compared when the order inside them
// does not matter.
Cells Sorted(Cells c) {
  std::sort(c.begin(), c.end());
  return c;
}

// The 3s form two pairs, (2, 1) with (2, 2) and (0, 3) with (1, 3), that touch only at a corner.
// If diagonals joined regions they would make a fourth group of four.
const std::vector<std::string> kPainted = {
    "00012",  //
    "12312",  //
    "12314",  //
    "33444",  //
};

}  // namespace

// Every same-coloured region of at least `matches` candies, each found once, column by column.
TEST(FieldBoard, GetMatchesFindsEveryRegionOnce) {
  gentest::GenerationFixture g(false);
  field::FieldBoard* field = Paint(g, kPainted);
  struct Case {
    int matches;
    std::vector<Cells> groups;
  };
  // The order of the groups matters: the 4s come before the 1s because column 2, where (2, 3)
  // lies, is searched before column 3. The limit is a minimum, so at 4 only the region of four is
  // left.
  const Case cases[] = {
      {3, {{{0, 0}, {1, 0}, {2, 0}}, {{2, 3}, {3, 3}, {4, 2}, {4, 3}}, {{3, 0}, {3, 1}, {3, 2}}}},
      {4, {{{2, 3}, {3, 3}, {4, 2}, {4, 3}}}},
      {5, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<items::Item*>> found =
        field->GetMatches(level::FindSeparating::NONE, c.matches);
    ASSERT_EQ(found.size(), c.groups.size()) << "at least " << c.matches;
    for (size_t i = 0; i < found.size(); ++i)
      EXPECT_EQ(Sorted(At(found[i])), Sorted(c.groups[i]))
          << "at least " << c.matches << ", group " << i;
  }
  // A candy on its way out belongs to no region.
  field->GetSquare(1, 0)->item->destroying = true;
  std::vector<std::vector<items::Item*>> found = field->GetMatches(level::FindSeparating::NONE, 3);
  // Without (1, 0) the two 0s left at (0, 0) and (2, 0) no longer touch, and that region is gone.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(Sorted(At(found[0])), Sorted(Cells{{2, 3}, {3, 3}, {4, 2}, {4, 3}}));
}

// Lines of plain candies of one colour side by side in a row, each line whole.
TEST(FieldBoard, GetSimpleItemsInRowFindsWholeLinesOfPlainCandies) {
  gentest::GenerationFixture g(false);
  field::FieldBoard* field = Paint(g, {"00012", "12312", "1.314", "33444", "2222."});
  struct Case {
    int count;
    std::vector<Cells> lines;
  };
  // Lines come row by row from the top. The four 2s are reported once as a whole line, not as two
  // overlapping lines of three, and the count is only the least length. The empty square in row 4
  // ends its line.
  const Case cases[] = {
      {3, {{{0, 0}, {1, 0}, {2, 0}}, {{2, 3}, {3, 3}, {4, 3}}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}}},
      {2,
       {{{0, 0}, {1, 0}, {2, 0}},
        {{0, 3}, {1, 3}},
        {{2, 3}, {3, 3}, {4, 3}},
        {{0, 4}, {1, 4}, {2, 4}, {3, 4}}}},
      {4, {{{0, 4}, {1, 4}, {2, 4}, {3, 4}}}},
      {5, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<items::Item*>> lines = field->GetSimpleItemsInRow(c.count);
    ASSERT_EQ(lines.size(), c.lines.size()) << "count " << c.count;
    // Compared without sorting, so the items of a line must also come from left to right.
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(At(lines[i]), c.lines[i]) << "count " << c.count;
  }
  // A bonus item, a candy being destroyed or one that still falls breaks a line.
  Square* end = field->GetSquare(4, 3);
  // Still colour 4, so only its kind can break the line. The two plain 4s left beside it are fewer
  // than three.
  items::Item* striped = g.Put(end, 4, "Items/HORIZONTAL_STRIPED");
  ASSERT_EQ(striped->currentType, level::ItemsTypes::HORIZONTAL_STRIPED);
  // Splits the 0s in row 0 into two single candies.
  field->GetSquare(1, 0)->item->destroying = true;
  // Splits the four 2s into a pair and a single one, so no row has a line of three left.
  field->GetSquare(2, 4)->item->falling = true;
  EXPECT_TRUE(field->GetSimpleItemsInRow(3).empty());
}

// The squares of a block of cells: from the rectangle's first cell (x = column, y = row) over
// its extent, both ends included, clipped to the field; holes are squares too.
TEST(FieldBoard, GetFieldSeqmentTakesTheSquaresOfABlockOfCells) {
  FieldFixture f;
  field::FieldBoard* field = f.Build(5, 4, [](level::SquareBlocks& c, int col, int row) {
    // The hole lies inside the first block below, which has to return it like any other square.
    if (col == 2 && row == 2) c.block = SquareTypes::NONE;
  });
  struct Case {
    engine::Rect rect;
    Cells cells;
  };
  // The extent is added to the first cell: {1, 1, 2, 1} covers columns 1 to 3 and rows 1 to 2, six
  // squares, and a zero extent still covers one. Parts outside are dropped, not moved to the edge,
  // so {-1, -1, 1, 1} gives (0, 0) just once. A start past the last column or a negative extent
  // gives nothing.
  const Case cases[] = {
      {{1, 1, 2, 1}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}},
      {{0, 0, 0, 0}, {{0, 0}}},
      {{3, 2, 5, 5}, {{3, 2}, {4, 2}, {3, 3}, {4, 3}}},
      {{-1, -1, 1, 1}, {{0, 0}}},
      {{5, 0, 2, 2}, {}},
      {{1, 1, -1, 1}, {}},
  };
  for (const Case& c : cases) {
    Cells got;
    for (Square* s : field->GetFieldSeqment(c.rect)) got.emplace_back(s->col, s->row);
    // Compared in order, which fixes the result to row by row, left to right.
    EXPECT_EQ(got, c.cells) << "rect " << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                            << c.rect.height;
  }
}

// A blast around a square: the candies of the 3 x 3 block that can go, with the blast's item as
// their cause, and one layer off every square of the block (clamped at the field's edge).
TEST(FieldBoard, DestroyItemsAroundTakesTheNineSquaresAroundACentre) {
  gentest::GenerationFixture g(true, 31);
  g.Level(5);
  field::FieldBoard* field = g.Build(4, 4, [](level::SquareBlocks& c, int col, int row) {
    // One sugar square lies inside the block that will be hit and one outside, so the test sees
    // both that a layer goes and that the blast stops at its edge.
    if ((col == 1 && row == 1) || (col == 3 && row == 3))
      c.blocks = {level::SquareTypeLayer{SquareTypes::EmptySquare, false, {}, false, {}},
                  level::SquareTypeLayer{SquareTypes::SugarSquare, false, {}, false, {}}};
  });
  ASSERT_TRUE(g.Settle(field));
  // The cause stands outside the block, so it must come through the blast unharmed itself.
  items::Item* cause = field->GetSquare(3, 0)->item.get();
  // An ingredient that no blast sets off stays where it is.
  Square* kept = field->GetSquare(0, 1);
  // The candy that filled this square goes back to the pool first, so that the square is free for
  // the ingredient.
  pool::ObjectPooler::Instance->PutBack(kept->item->gameObject());
  items::Item* ingredient = g.Put(kept, -1, "Items/Ingredient");
  ingredient->transform().SetPosition(kept->transform().position());
  ingredient->SetExplodable(false);
  ASSERT_FALSE(ingredient->Combinable);

  // Around the corner (0, 0) the block shrinks to columns 0 to 1 and rows 0 to 1. Three of its
  // four squares hold candies that can go, and (0, 1) holds the ingredient.
  field->DestroyItemsAround(field->GetSquare(0, 0), cause);
  for (auto [col, row] : Cells{{0, 0}, {1, 0}, {1, 1}}) {
    items::Item* it = field->GetSquare(col, row)->item.get();
    ASSERT_NE(it, nullptr);
    EXPECT_TRUE(it->destroying) << col << "," << row;
    // Each destroyed candy records which item set it off.
    EXPECT_EQ(it->explodedItem.get(), cause) << col << "," << row;
  }
  EXPECT_FALSE(ingredient->destroying);
  // The cells just past the block, with the cause at (3, 0) as the last one.
  for (auto [col, row] : Cells{{2, 0}, {2, 1}, {0, 2}, {2, 2}, {3, 0}})
    EXPECT_FALSE(field->GetSquare(col, row)->item->destroying) << col << "," << row;
  // Exactly one layer is taken: the sugar goes and the ordinary square under it remains.
  EXPECT_EQ(field->GetSquare(1, 1)->type, SquareTypes::EmptySquare) << "a layer inside the block";
  EXPECT_EQ(field->GetSquare(3, 3)->type, SquareTypes::SugarSquare) << "outside it";
}
