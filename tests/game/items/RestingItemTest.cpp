// A candy at rest looks again at the squares it rests on only when one of them changed; every
// way the square below can empty (its link written directly, its candy's object gone, the block
// on it broken, the hold on falls let go) must start the fall in the very next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "game/turn/HandLaidLevel.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/Vocabulary.h"
#include "pool/ObjectPooler.h"

namespace gumdrop {
namespace {

using blocks::Square;
using items::Item;
using level::SquareTypes;

class RestingItemTest : public turn_tests::HandLaidLevel {
 public:
  // The cases below reach the level through the fixture they are handed.
  using HandLaidLevel::field;
  using HandLaidLevel::game;
  using HandLaidLevel::lm;
  using HandLaidLevel::pool;
  // Takes the candy off a square without going through the square's setter.
  void TakeOff(Square* sq) {
    if (Item* it = sq->item.get()) pool->PutBack(it->gameObject());
    sq->item = nullptr;
  }
};

TEST_F(RestingItemTest, ARestingCandyFallsInTheFrameAfterTheSquareBelowEmpties) {
  struct Case {
    const char* name;
    std::function<void(RestingItemTest&, Square*)> before;  // while the candy rests
    std::function<void(RestingItemTest&, Square*)> empty;   // what empties the square below
  } cases[] = {
      {"link written directly", {}, [](RestingItemTest& t, Square* below) { t.TakeOff(below); }},
      {"candy's object destroyed",
       {},
       [](RestingItemTest& t, Square* below) {
         t.game->world().Destroy(below->item->gameObject());
       }},
      {"block broken",
       [](RestingItemTest& t, Square* below) {
         t.TakeOff(below);
         below->CreateObstacle(SquareTypes::SolidBlock, 1);
       },
       [](RestingItemTest&, Square* below) { below->DestroyBlock(true); }},
      {"hold on falls let go",
       [](RestingItemTest& t, Square* below) {
         t.lm->_stopFall.emplace_back(t.lm->gameObject());
         t.TakeOff(below);
       },
       [](RestingItemTest& t, Square*) { t.lm->_stopFall.clear(); }},
  };
  for (const Case& c : cases) {
    if (&c != &cases[0]) SetUp();  // each case on a fresh level
    Square* own = field->GetSquare(4, 6);
    Square* below = field->GetSquare(4, 7);
    Item* candy = own->item.get();
    ASSERT_NE(candy, nullptr) << c.name;
    if (c.before) c.before(*this, below);
    game->Step(10);
    ASSERT_EQ(candy->square.get(), own) << c.name << ": rests";
    ASSERT_FALSE(candy->falling) << c.name;
    c.empty(*this, below);
    game->Step(1);
    EXPECT_EQ(candy->square.get(), below) << c.name;
    EXPECT_TRUE(candy->falling) << c.name;
    EXPECT_NE(own->item.get(), candy) << c.name;
  }
}

// The candy beside the one that leaves slides in diagonally only when nothing can fall into the
// gap from above; a hole above the gap lets it go as soon as the gap opens.
TEST_F(RestingItemTest, ARestingCandySlidesInTheFrameAfterADiagonalGapOpens) {
  // Column 5 above row 7 is closed by an undestroyable block at row 6, so (5, 7) can be filled
  // only from the side.
  Square* closed = field->GetSquare(5, 6);
  TakeOff(closed);
  closed->CreateObstacle(SquareTypes::UndestrBlock, 1);
  Square* gap = field->GetSquare(5, 7);
  Item* left = field->GetSquare(4, 6)->item.get();
  Item* right = field->GetSquare(6, 6)->item.get();
  ASSERT_TRUE(left && right);
  game->Step(10);
  ASSERT_EQ(left->square.get(), field->GetSquare(4, 6));
  ASSERT_EQ(right->square.get(), field->GetSquare(6, 6));
  TakeOff(gap);
  game->Step(1);
  Item* in = gap->item.get();
  EXPECT_TRUE(in && (in == left || in == right)) << "the gap is taken in the next frame";
  EXPECT_TRUE(in && in->falling);
}

}  // namespace
}  // namespace gumdrop
