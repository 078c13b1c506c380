// The colour of a new item: which colours count as lined up next to its square, and the draw
// that leaves them out.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "blocks/Square.h"
#include "game/generation/GenerationFixture.h"
#include "items/ColorGenerator.h"

namespace gumdrop::gentest {
namespace {

using blocks::Square;

// Neighbours of the centre square (2, 2) of a 5 × 5 field, by name.
struct Cell {
  const char* name;
  int dc, dr;
};
constexpr Cell kAround[] = {{"b1", 0, 1}, {"b2", 0, 2}, {"t1", 0, -1}, {"t2", 0, -2},
                            {"r1", 1, 0}, {"r2", 2, 0}, {"l1", -1, 0}, {"l2", -2, 0}};

TEST(ColorGenerator, MatchCountAroundASquare) {
  struct Case {
    std::vector<std::string> colour3;  // which neighbours hold colour 3; the rest hold 0
    int expected;
  };
  const Case cases[] = {
      {{}, 0},
      {{"b1"}, 1},
      {{"b1", "b2"}, 2},        // two below: a new 3 would make a line
      {{"b1", "b2", "t1"}, 1},  // a same-colour top neighbour sets the count back to 1
      {{"b1", "b2", "t1", "t2"}, 2},
      {{"t1", "t2"}, 2},
      {{"r2"}, 1},  // the second cell counts without the first
      {{"r1", "r2"}, 2},
      {{"r1", "r2", "l1"}, 1},
      {{"l1", "l2"}, 2},
      {{"b2", "t2", "r2", "l2"}, 4},  // every second cell, no first one
  };
  GenerationFixture g(false);
  field::FieldBoard* field = g.Build(5, 5);
  Square* centre = field->GetSquare(2, 2);
  for (const Case& c : cases) {
    std::string name;
    for (const auto& n : c.colour3) name += n + " ";
    SCOPED_TRACE(name);
    for (const Cell& cell : kAround) {
      bool three =
          std::find(c.colour3.begin(), c.colour3.end(), std::string(cell.name)) != c.colour3.end();
      g.Put(field->GetSquare(2 + cell.dc, 2 + cell.dr), three ? 3 : 0);
    }
    EXPECT_EQ(centre->GetMatchColorAround(3), c.expected);
  }
}

TEST(ColorGenerator, AMissingSquareOrItemCountsAsNoColour) {
  GenerationFixture g(false);
  field::FieldBoard* field = g.Build(3, 3);
  Square* corner = field->GetSquare(0, 2);
  EXPECT_EQ(corner->GetMatchColorAround(0), 0) << "empty field";
  g.Put(field->GetSquare(0, 1), 0);
  g.Put(field->GetSquare(0, 0), 0);
  EXPECT_EQ(corner->GetMatchColorAround(0), 2) << "the two above, nothing below the field's edge";
}

// Draws `n` colours for the centre square and counts each.
std::vector<int> Draw(Square* sq, int colours, int n) {
  items::ColorGenerator gen;
  std::vector<int> counts(static_cast<size_t>(colours), 0);
  for (int i = 0; i < n; ++i) {
    int c = gen.GenColor(sq, colours, -1, false);
    EXPECT_GE(c, 0);
    EXPECT_LT(c, colours);
    if (c >= 0 && c < colours) ++counts[static_cast<size_t>(c)];
  }
  return counts;
}

TEST(ColorGenerator, LinedUpColoursAreLeftOutWhileTwoOrMoreRemain) {
  GenerationFixture g(false, 77);
  field::FieldBoard* field = g.Build(5, 5);
  Square* centre = field->GetSquare(2, 2);
  // Colour 3 twice below, colour 1 twice to the right.
  g.Put(field->GetSquare(2, 3), 3);
  g.Put(field->GetSquare(2, 4), 3);
  g.Put(field->GetSquare(3, 2), 1);
  g.Put(field->GetSquare(4, 2), 1);
  std::vector<int> counts = Draw(centre, 5, 3000);
  EXPECT_EQ(counts[3], 0);
  EXPECT_EQ(counts[1], 0);
  for (int c : {0, 2, 4}) EXPECT_NEAR(counts[static_cast<size_t>(c)], 1000, 100) << "colour " << c;
}

TEST(ColorGenerator, WithOneColourLeftTheFirstDrawStands) {
  GenerationFixture g(false, 78);
  field::FieldBoard* field = g.Build(5, 5);
  Square* centre = field->GetSquare(2, 2);
  g.Put(field->GetSquare(2, 3), 1);
  g.Put(field->GetSquare(2, 4), 1);
  // Two colours, one excluded: the excluded one still comes about half the time.
  std::vector<int> two = Draw(centre, 2, 4000);
  EXPECT_NEAR(two[1], 2000, 150);
  // Three colours, two excluded (1 below, 0 above): all three come, uniformly.
  g.Put(field->GetSquare(2, 1), 0);
  g.Put(field->GetSquare(2, 0), 0);
  std::vector<int> three = Draw(centre, 3, 3000);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(three[static_cast<size_t>(c)], 1000, 100) << "colour " << c;
}

TEST(ColorGenerator, TheLevelsColourLimitDecides) {
  GenerationFixture g(false, 79);
  g.Level(3);
  field::FieldBoard* field = g.Build(2, 2);
  items::ColorGenerator gen;
  for (int i = 0; i < 500; ++i) {
    int c = gen.GenColor(field->GetSquare(0, 0), 6, -1, false);
    ASSERT_GE(c, 0);
    ASSERT_LT(c, 3) << "maxColors 6 is not the limit";
  }
  EXPECT_EQ(items::ColorGenerator::ColorCount(6), 3);
}

}  // namespace
}  // namespace gumdrop::gentest
