// Items in a level: taken from the pool onto squares, coloured, destroyed through DestroyItem
// with score and goal report, converted into bonus kinds, and given back to the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "blocks/AnimateItems.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "items/DebugFieldFill.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "items/ItemKind.h"
#include "items/ItemUse.h"
#include "items/PlusFiveBonus.h"
#include "level/LevelData.h"
#include "pool/ObjectPooler.h"
#include "support/GameHarness.h"
#include "system/SoundBase.h"
#include "targets/TargetCounter.h"

namespace gumdrop::items {
namespace {

using blocks::Square;
using engine::SceneObject;
using level::GameState;
using level::ItemsTypes;
using level::SquareTypes;

// Level 1 in play: its field is built, and items are put on it by hand from the pool.
class ItemTest : public ::testing::Test {
 protected:
  // Starts level 1 for real through the harness and borrows its manager, field and pool. The zero
  // checks matter because the score, the bonus counter and the sound counts are static: a value
  // left by another test would upset the exact totals expected below.
  void SetUp() override {
    game = std::make_unique<harness::GameHarness>();
    ASSERT_TRUE(game->PlayLevel(1));
    lm = game->levelManager();
    field = lm->field();
    pool = pool::ObjectPooler::Instance.get();
    // These tests are about one item's life, not about the field: hold every fall, so a square
    // emptied by a destruction stays empty instead of taking the candy above.
    holdFalls = game->world().CreateObject("HoldFalls");
    // Nothing takes this entry out again, so falls stay held for the whole of each test.
    lm->_stopFall.emplace_back(holdFalls);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(pool, nullptr);
    // A new game: no bonus finished, nothing scored and no sound asked for yet.
    ASSERT_EQ(ItemBehaviour::finishBonusCounter, 0);
    ASSERT_EQ(core::LevelManager::Score, 0);
    ASSERT_EQ(system::SoundBase::Count("destroy"), 0);
    ASSERT_NE(Goal(kRed), nullptr) << "level 1 asks for red candies";
    ASSERT_NE(Goal(kBlue), nullptr) << "and for blue ones";
    // Goals count downwards, so the tests compare with this value, for example redAtStart - 1
    // after one red candy.
    redAtStart = Goal(kRed)->count;
  }
  void TearDown() override { game.reset(); }

  // Level 1's goals: red and blue candies, each counter knowing the candy by its picture.
  static constexpr int kRed = 0, kGreen = 1, kBlue = 2;
  // Finds a goal by the picture it lists, comparing sprite pointers: Goal(2) looks for
  // "Sprites/Items/candy_2". This relies on Resources giving the same sprite for the same path.
  // The result is null if no counter lists the picture.
  level::IGoalCounter* Goal(int colour) const {
    const engine::Sprite* look =
        engine::Resources::LoadSprite("Sprites/Items/candy_" + std::to_string(colour)).get();
    for (level::IGoalCounter* c : lm->levelData->GetTargetCounters())
      if (std::find(c->extraObjects.begin(), c->extraObjects.end(), look) != c->extraObjects.end())
        return c;
    return nullptr;
  }
  // Goal pictures fly to the panel before they count.
  void LetGoalsLand() { game->StepSeconds(blocks::AnimateItems::kDuration + 0.2f); }

  // Gives the item on a square back to the pool: the level's own fill stands on every square.
  void Vacate(Square* sq) {
    Item* old = sq ? sq->item.get() : nullptr;
    if (!old) return;
    // Both links are cut before the object goes back, so the square does not hold a pooled item
    // and the item does not point at a square it has left. A null or empty square has already been
    // passed over.
    sq->SetItem(nullptr);
    old->square.Reset();
    pool->PutBack(old->gameObject());
  }
  void ClearField() {
    for (Square* sq : field->GetSquares()) Vacate(sq);
  }

  // An item from the pool standing on (col, row) in colour `color`, in place of the one the
  // level's fill put there.
  Item* Place(const char* tag, int col, int row, int color = 0) {
    // The square is vacated before the pool is asked, so the item just returned may be the very
    // one handed out. The checks are EXPECT and not ASSERT because gtest's ASSERT returns without
    // a value and cannot be used in a function that returns a pointer.
    Square* sq = field->GetSquare(col, row);
    EXPECT_NE(sq, nullptr);
    Vacate(sq);
    SceneObject* o = pool->GetPooledObject(tag, nullptr);
    EXPECT_NE(o, nullptr) << "no free " << tag << " in the pool";
    if (!o) return nullptr;
    return Stand(o->GetComponent<Item>(), sq, color);
  }
  // The pool hands out `obj` again (the free instances before it are taken and given back), and
  // it stands on (col, row) as a new candy.
  Item* Reuse(SceneObject* obj, int col, int row, int color = 0) {
    Square* sq = field->GetSquare(col, row);
    Vacate(sq);
    std::vector<SceneObject*> before;
    SceneObject* o = nullptr;
    while ((o = pool->GetPooledObject("Item", nullptr)) && o != obj) before.push_back(o);
    // The instances taken on the way are kept until the loop has ended. Put back at once, the same
    // one could be handed out again and the search would not get past it. With A, B and then obj
    // free, A and B are collected and returned while obj stays taken.
    for (SceneObject* b : before) pool->PutBack(b);
    EXPECT_EQ(o, obj) << "the pool never handed the candy out again";
    return o == obj ? Stand(o->GetComponent<Item>(), sq, color) : nullptr;
  }
  Item* Stand(Item* it, Square* sq, int color) {
    // Sets by hand what the item needs to act in the level: its square, the field, and the
    // square's link back. The position is copied too, because effects appear where the item
    // stands. The colour comes last, when the links are in place.
    it->square = sq;
    it->field = field;
    sq->SetItem(it);
    it->transform().SetPosition(sq->transform().position());
    it->SetColor(color);
    return it;
  }
  // Goal pictures in flight.
  int FlyingToGoals() const {
    int n = 0;
    // The condition adds 1 or 0. Testing r first passes over references whose object is gone.
    for (const auto& r : lm->animateItems) n += r && r->targetFlyOff;
    return n;
  }
  std::vector<SceneObject*> ActiveOf(const char* tag) const {
    std::vector<SceneObject*> out;
    // Free instances stay in pooledObjects but are inactive, so the active test separates effects
    // now on show from those waiting for use.
    for (const auto& p : pool->pooledObjects)
      if (p && p->name == tag && p->gameObject()->activeSelf()) out.push_back(p->gameObject());
    return out;
  }
  // Runs the destroy task's two frames (score, then the kind's effect and the return).
  void Settle(int frames = 3) { game->Step(frames); }

  // Owns the whole running game. The pointers below are borrowed from it and dangle once TearDown
  // resets it.
  std::unique_ptr<harness::GameHarness> game;
  core::LevelManager* lm = nullptr;
  field::FieldBoard* field = nullptr;
  pool::ObjectPooler* pool = nullptr;
  int redAtStart = 0;
  SceneObject* holdFalls = nullptr;
};

TEST_F(ItemTest, ADestroyedItemGoesBackToThePoolAndIsReusedNext) {
  Item* it = Place("Item", 3, 3, 2);
  ASSERT_NE(it, nullptr);
  SceneObject* obj = it->gameObject();
  // Kept in a local because the item loses its link to the square when the destruction completes.
  Square* sq = it->square.get();
  // The arguments, in order: show the score, show particles, the item whose explosion caused this
  // (none here), and show the explosion effect.
  it->DestroyItem(true, true, nullptr, false);
  EXPECT_TRUE(it->destroying);
  EXPECT_EQ(core::LevelManager::Score, it->scoreForItem) << "scored at once";
  EXPECT_EQ(sq->item.get(), it)
      << "the kind's effect, and the square's release, come a frame later";
  Settle();
  EXPECT_FALSE(obj->activeSelf()) << "back in the pool";
  EXPECT_FALSE(obj->destroyed()) << "never freed";
  EXPECT_EQ(sq->item, nullptr);
  EXPECT_EQ(it->square, nullptr);
  // This request also makes the instance ready for use again, which is why the checks after it
  // find the flags cleared.
  EXPECT_EQ(pool->GetPooledObject("Item", nullptr), obj) << "the oldest free instance again";
  EXPECT_FALSE(it->destroying) << "InitItem reset it";
  EXPECT_FALSE(it->destroyTaskStarted);
  EXPECT_EQ(it->combinationID, -1);
}

TEST_F(ItemTest, DestroyingTwiceInOneFrameScoresAndReportsOnce) {
  // Colour 0 is the default and is also kRed, so this candy counts for the red goal and a double
  // report would show there.
  Item* it = Place("Item", 3, 3);
  ASSERT_NE(it, nullptr);
  it->DestroyItem(true, true, nullptr, false);
  it->DestroyItem(true, true, nullptr, false);
  Item* other = Place("Item", 4, 3);
  // The third call adds an explosion, which can get past refusals that stop a plain match; the
  // destruction already begun must still win.
  it->DestroyItem(false, true, other, false);  // even hit by an explosion as well
  Settle();
  EXPECT_EQ(core::LevelManager::Score, it->scoreForItem);
  LetGoalsLand();
  EXPECT_EQ(Goal(kRed)->count, redAtStart - 1) << "the red candy counted once";
}

TEST_F(ItemTest, AnItemHeldByWireLosesTheWireInstead) {
  Square* sq = field->GetSquare(3, 3);
  // The wire goes on before the item and its score is read at once, because the hit removes the
  // layer that holds that number.
  sq->CreateObstacle(SquareTypes::WireBlock, 1);
  ASSERT_EQ(sq->type, SquareTypes::WireBlock);
  const int wireScore = sq->GetSubSquare()->score;
  Item* it = Place("Item", 3, 3);
  it->DestroyItem(true, true, nullptr, false);
  // The wire goes within the call itself, before any frame has run. The checks after Settle make
  // sure that no delayed destruction of the item follows.
  EXPECT_NE(sq->type, SquareTypes::WireBlock) << "the wire layer went";
  EXPECT_FALSE(it->destroying);
  Settle();
  EXPECT_EQ(sq->item.get(), it) << "the item stays";
  EXPECT_TRUE(it->gameObject()->activeSelf());
  EXPECT_EQ(core::LevelManager::Score, wireScore) << "the wire scores, the item does not";
  LetGoalsLand();
  EXPECT_EQ(Goal(kRed)->count, redAtStart) << "nor does it count for its goal";
}

TEST_F(ItemTest, AnItemOnItsWayIsDestroyedOnlyByAnExplosion) {
  Item* it = Place("Item", 3, 3);
  // needFall marks an item that is about to move. Set by hand here, it stays set, because falls
  // are held.
  it->needFall = true;
  it->DestroyItem(true, true, nullptr, false);
  EXPECT_FALSE(it->destroying) << "a plain match does not take an item on its way";
  Settle();
  EXPECT_TRUE(it->gameObject()->activeSelf());
  Item* bomb = Place("PACKAGE", 4, 3);
  // The same call as before except for its third argument; naming an exploding item is what lets
  // the destruction through.
  it->DestroyItem(true, true, bomb, false);
  EXPECT_TRUE(it->destroying);
  EXPECT_EQ(it->explodedItem.get(), bomb);
  Settle();
  EXPECT_EQ(it->switchItem.get(), bomb) << "the item that caused it";
  EXPECT_FALSE(it->gameObject()->activeSelf());
}

TEST_F(ItemTest, AMarmaladeFlightMakesTheDestructionGoOn) {
  Item* it = Place("Item", 3, 3);
  // needFall alone would have the plain call below refused, as the test before shows. The live
  // flight object in marmaladeTarget is the only difference, so it must be what lets the
  // destruction go on.
  it->needFall = true;
  SceneObject* flight = game->world().CreateObject("flight");
  it->marmaladeTarget = flight;
  it->DestroyItem(true, true, nullptr, false);
  EXPECT_TRUE(it->destroying);
}

TEST_F(ItemTest, PendingPackageConvertsWhileFallingOtherKindsWaitForTheLanding) {
  struct Case {
    ItemsTypes pending;
    bool convertsInFall;
  };
  const Case cases[] = {{ItemsTypes::PACKAGE, true},
                        {ItemsTypes::VERTICAL_STRIPED, false},
                        {ItemsTypes::MULTICOLOR, false}};
  int col = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(level::EnumName(c.pending));
    Item* it = Place("Item", col, 4, 3);
    Square* sq = it->square.get();
    it->falling = true;
    it->SetNextType(c.pending);
    // An item with a pending kind is converted by its destruction and not simply removed. The
    // square is asked for the result, since the pointer it still names the old candy.
    it->DestroyItem(true, true, nullptr, false);
    Settle();
    Item* now = sq->item.get();
    ASSERT_NE(now, nullptr);
    if (c.convertsInFall) {
      EXPECT_NE(now, it);
      EXPECT_EQ(now->currentType, c.pending);
    } else {
      EXPECT_EQ(now, it) << "still the candy while it falls";
      EXPECT_EQ(it->NextType(), c.pending);
      // The waiting destruction goes on by itself once the fall ends; DestroyItem is not called a
      // second time.
      it->falling = false;
      Settle();
      now = sq->item.get();
      ASSERT_NE(now, nullptr);
      EXPECT_NE(now, it);
      EXPECT_EQ(now->currentType, c.pending);
    }
    // Real colours run from 0 to 5. A package or striped candy takes over colour 3, while the
    // colour bomb, which is not Combinable, must have a value of 6 or more.
    if (now->Combinable)
      EXPECT_EQ(now->color(), 3) << "the bonus keeps the candy's colour";
    else
      EXPECT_GE(now->color(), 6) << "a bonus that never matches has a colour no candy has";
    EXPECT_TRUE(now->dontDestroyForThisCombine) << "a bonus just made survives its own combine";
    EXPECT_FALSE(it->gameObject()->activeSelf()) << "the candy went back to the pool";
    EXPECT_EQ(it->NextType(), ItemsTypes::NONE);
    // The cases use columns 1, 3 and 5, so the bonus left by one case does not stand on the next
    // case's square.
    col += 2;
  }
}

TEST_F(ItemTest, AtMostFourBonusItemsAppearDuringThePreWinSequence) {
  std::vector<Square*> squares;
  std::vector<Item*> candies;
  for (int c = 1; c <= 6; ++c) {
    Item* it = Place("Item", c, 5, 1);
    it->SetNextType(ItemsTypes::PACKAGE);
    candies.push_back(it);
    // The squares are remembered now because the candies lose theirs, and what stands on each
    // square afterwards is the result.
    squares.push_back(it->square.get());
  }
  // The state changes after the candies are placed and before the first is destroyed, so all six
  // conversions fall under the limit.
  lm->SetGameStatus(GameState::PreWinAnimations);
  for (Item* it : candies) it->DestroyItem(false, true, nullptr, false);
  Settle();
  int bonuses = 0, empty = 0;
  for (Square* sq : squares) {
    if (!sq->item)
      ++empty;
    else if (sq->item->currentType == ItemsTypes::PACKAGE)
      ++bonuses;
  }
  EXPECT_EQ(bonuses, 4);
  EXPECT_EQ(empty, 2) << "the fifth and sixth are simply removed";
  // The counter goes up for each of the six requests, not just for the four granted: the fifth and
  // sixth raise it too but leave their squares empty.
  EXPECT_EQ(ItemBehaviour::finishBonusCounter, 6);
  for (Item* it : candies) EXPECT_FALSE(it->gameObject()->activeSelf());
}

TEST_F(ItemTest, AJustConvertedBonusSurvivesBeingDestroyedForHalfASecond) {
  Item* candy = Place("Item", 3, 3, 4);
  Square* sq = candy->square.get();
  candy->SetNextType(ItemsTypes::HORIZONTAL_STRIPED);
  candy->ChangeType(nullptr, true, false);
  // The conversion is complete when ChangeType returns, so the new item can be read from the
  // square without running a frame.
  Item* bonus = sq->item.get();
  ASSERT_NE(bonus, nullptr);
  ASSERT_NE(bonus, candy);
  EXPECT_FALSE(candy->gameObject()->activeSelf())
      << "not being destroyed: back to the pool at once";
  // Its effect (the row) scores the row's candies as well.
  int expected = core::LevelManager::Score + bonus->scoreForItem;
  // The bonus is left out of the loop because its score is already in the sum; its own square lies
  // in row 3 and would otherwise be counted twice.
  for (Square* s : lm->GetRowSquare(3))
    if (s->item && s->item != bonus) expected += s->item->scoreForItem;
  bonus->DestroyItem(true, true, nullptr, false);
  Settle();
  game->StepSeconds(0.25f);  // a striped candy stays 0.2 s after its line
  EXPECT_EQ(sq->item.get(), bonus) << "it played its effect but stays";
  EXPECT_FALSE(bonus->destroying);
  EXPECT_EQ(core::LevelManager::Score, expected);
  // Gives the protection time to run out. Until then a destruction plays the effect and scores,
  // but leaves the item on its square.
  game->StepSeconds(1.0f);
  EXPECT_FALSE(bonus->dontDestroyForThisCombine) << "cleared within about a second";
  // Pooled objects are not freed, so a raw pointer would still look valid after the bonus has
  // left. The handle stands for this one use of the item and turns false when that use ends.
  const ItemUse thisBonus(bonus);
  bonus->DestroyItem(true, true, nullptr, false);
  Settle();
  game->StepSeconds(0.25f);
  EXPECT_FALSE(thisBonus) << "now it leaves";
  EXPECT_NE(sq->item.get(), bonus);
}

// A bonus still in its first second can itself be turned into another bonus by the next group
// (a striped candy in a new five-in-a-row): the new bonus takes its square, and the old one must
// leave the field then, not stay behind as a second item no square holds.
TEST_F(ItemTest, AJustMadeBonusConvertedAgainLeavesItsSquareToTheNewBonus) {
  const ItemsTypes next[] = {ItemsTypes::VERTICAL_STRIPED, ItemsTypes::PACKAGE};
  int col = 2;
  for (ItemsTypes kind : next) {
    SCOPED_TRACE(level::EnumName(kind));
    Item* candy = Place("Item", col, 3, 4);
    Square* sq = candy->square.get();
    candy->SetNextType(ItemsTypes::HORIZONTAL_STRIPED);
    candy->ChangeType(nullptr, true, false);
    Item* bonus = sq->item.get();
    ASSERT_NE(bonus, nullptr);
    // The protection must still be on here, otherwise the test would only show an ordinary item
    // being converted.
    ASSERT_TRUE(bonus->dontDestroyForThisCombine);
    // A pending kind on a protected bonus: the protection keeps the bonus from plain removal, but
    // must not keep it in the field once a new item has its square.
    bonus->SetNextType(kind);
    bonus->DestroyItem(true, true, nullptr, false);
    Settle();
    game->StepSeconds(0.25f);  // the striped candy's line, then its conversion
    Item* now = sq->item.get();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, bonus);
    EXPECT_EQ(now->currentType, kind);
    EXPECT_FALSE(bonus->gameObject()->activeSelf()) << "the converted bonus went back to the pool";
    // Searches the pool's own list, not the field, because an item left behind is held by no
    // square and could not be found through one.
    for (const auto& p : pool->pooledObjects) {
      const Item* it = p && p->gameObject()->activeSelf() ? p->GetComponent<Item>() : nullptr;
      // The streamed text is evaluated only when the check fails, and it can fail only when the
      // pointer is not null, so the name can be read there.
      EXPECT_TRUE(!it || it == now || it->square.get() != sq)
          << it->gameObject()->name << " stands there as well";
    }
    col += 3;
  }
}

TEST_F(ItemTest, ColourlessItemsMatchNoOtherItem) {
  std::vector<Item*> items;
  // Columns 1 to 6 receive colours 0 to 5, one candy of each real colour, so a colourless item
  // that shared any of them would make the set smaller than the list.
  for (int c = 1; c <= 6; ++c) items.push_back(Place("Item", c, 6, c - 1));
  items.push_back(Place("Ingredient1", 1, 7));
  items.push_back(Place("Ingredient2", 2, 7));
  items.push_back(Place("SPIRAL", 3, 7));
  SceneObject* bare = game->world().CreateObject("bare");
  items.push_back(bare->AddComponent<Item>());  // no colour component at all
  std::set<int> colours;
  for (Item* it : items) colours.insert(it->color());
  EXPECT_EQ(colours.size(), items.size()) << "every colourless item has a colour of its own";
  // Stops one short of the end: the last item is the bare one, which comes from no template that
  // could turn Combinable off. The colour check below does include it.
  for (size_t i = 6; i + 1 < items.size(); ++i)
    EXPECT_FALSE(items[i]->Combinable) << items[i]->gameObject()->name << " takes part in no match";
  for (size_t i = 6; i < items.size(); ++i)
    EXPECT_GE(items[i]->color(), 6) << "outside every real colour";
}

TEST_F(ItemTest, SetColorKeepsToTheSpriteSetAndAColourBombKeepsItsValue) {
  Item* candy = Place("Item", 3, 3, 1);
  IColorableComponent* c = candy->colorableComponent.get();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetSprites(lm->currentLevel).size(), 6u);
  struct Case {
    int asked;
    int expected;
  };
  // With six sprites the valid range is 0 to 5. Each round first goes back to colour 1, so a
  // refused request shows as 1: asking for 6 leaves 1, while asking for 5 gives 5.
  for (Case k : {Case{-1, 1}, Case{6, 1}, Case{100, 1}, Case{5, 5}, Case{0, 0}}) {
    SCOPED_TRACE(k.asked);
    candy->SetColor(1);
    candy->SetColor(k.asked);
    EXPECT_EQ(candy->color(), k.expected);
    EXPECT_EQ(candy->COLOR, k.expected) << "the item heard the colour it shows";
    EXPECT_EQ(candy->GetSprite(), c->GetSprite(lm->currentLevel, k.expected));
  }
  Item* bomb = Place("MULTICOLOR", 4, 3);
  // For a candy, color() and COLOR agree. For the colour bomb they part: color() stays at this
  // value, while COLOR and the picture follow the request.
  const int own = bomb->color();
  const engine::Sprite* before = bomb->GetSprite();
  bomb->SetColor(2);
  EXPECT_EQ(bomb->color(), own) << "a colour bomb keeps its colour";
  EXPECT_EQ(bomb->COLOR, 2) << "its listeners hear the new one";
  EXPECT_NE(bomb->GetSprite(), before) << "and its picture changes";
  EXPECT_EQ(bomb->GetSprite(), bomb->colorableComponent->GetSprite(lm->currentLevel, 2));
}

TEST_F(ItemTest, PlusFiveMarkersOnlyOnPlainCandiesOfTimedLevelsAndNeverAboveTheCap) {
  std::vector<Item*> candies;
  for (int c = 1; c <= 8; ++c) candies.push_back(Place("Item", c, 2));
  Item* package = Place("PACKAGE", 1, 3);
  auto markers = [&] {
    int n = 0;
    // The comparison adds 1 or 0. The count covers the items of the whole field, so a marker on a
    // candy from the level's own fill would be noticed too.
    for (Item* it : field->GetItems())
      n += it->gameObject()->GetComponentInChildren<PlusFiveBonus>() != nullptr;
    return n;
  };
  // A single call need not give a marker, so many rounds are run before an absence is taken as
  // meaning anything.
  for (int i = 0; i < 200; ++i)
    for (Item* it : candies) it->CheckPlusFive();
  EXPECT_EQ(markers(), 0) << "a level limited by moves has none";
  // Level 1 is limited by moves. Changing the limit type in its data is enough to make the same
  // candies eligible.
  lm->levelData->limitType = level::LIMIT::TIME;
  const int cap = candies.front()->SpawnAmount->SpawnAmount;
  ASSERT_GT(cap, 0);
  // With eight candies and a smaller cap, reaching the cap shows that it holds. Otherwise the
  // candies could simply run out first.
  ASSERT_LT(cap, static_cast<int>(candies.size()));
  for (int i = 0; i < 200; ++i) {
    for (Item* it : candies) it->CheckPlusFive();
    package->CheckPlusFive();
  }
  EXPECT_EQ(markers(), cap) << "the field never holds more than the template's cap";
  EXPECT_EQ(package->gameObject()->GetComponentInChildren<PlusFiveBonus>(), nullptr);

  // Destroying a marked candy while playing gives five seconds; the marker goes back later.
  Item* marked = nullptr;
  for (Item* it : candies)
    if (it->plusTimeObj) marked = it;
  ASSERT_NE(marked, nullptr);
  // Saved before the destruction because the candy gives up its marker, yet the marker's later
  // return still has to be checked.
  SceneObject* marker = marked->plusTimeObj.get();
  const int limit = lm->levelData->limit;
  marked->DestroyItem(true, true, nullptr, false);
  // The seconds are added within the DestroyItem call, before any frame runs; the marker itself
  // lives on a little longer.
  EXPECT_EQ(lm->levelData->limit, limit + PlusFiveBonus::kExtraSeconds);
  EXPECT_FALSE(marker->transform().IsChildOf(&marked->transform())) << "the marker left the candy";
  game->StepSeconds(1.2f);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(marker->destroyed()) << "a pooled marker is given back, not freed";
}

TEST_F(ItemTest, SmoothDestroyRemovesWithoutScoreOrGoals) {
  // A red candy on purpose: if the quiet removal reported to the goals, the red counter would
  // move.
  Item* it = Place("Item", 3, 3);
  Square* sq = it->square.get();
  it->SmoothDestroy();
  // The removal takes time, so the clock runs on before the square is checked; Settle then adds a
  // few frames for the return to the pool.
  game->StepSeconds(0.6f);
  Settle();
  EXPECT_EQ(sq->item, nullptr);
  EXPECT_FALSE(it->gameObject()->activeSelf());
  EXPECT_EQ(core::LevelManager::Score, 0);
  LetGoalsLand();
  EXPECT_EQ(Goal(kRed)->count, redAtStart);
}

TEST_F(ItemTest, TheDisappearClipEndsInTheQuietRemoval) {
  Item* it = Place("Item", 3, 3);
  Square* sq = it->square.get();
  ASSERT_NE(it->anim, nullptr);
  // Only the animation is started here, with no call to a destroy method. The removal must
  // therefore come from the clip, between 0.3 s and 1.3 s after the trigger.
  it->anim->SetTrigger("disappear");
  game->StepSeconds(0.3f);
  EXPECT_EQ(sq->item.get(), it) << "still playing its clip";
  game->StepSeconds(1.0f);
  EXPECT_EQ(sq->item, nullptr);
  EXPECT_FALSE(it->gameObject()->activeSelf());
  EXPECT_EQ(core::LevelManager::Score, 0);
  LetGoalsLand();
  EXPECT_EQ(Goal(kRed)->count, redAtStart);
}

TEST_F(ItemTest, AnIngredientIsDestroyedOnlyAtTheEndOfItsPath) {
  Item* top = Place("Ingredient1", 3, 3);
  // An ingredient travels along the chain of nextSquare links, so a square that still has one is
  // not the end of its path. The test would prove nothing on the bottom square.
  ASSERT_TRUE(top->square->nextSquare) << "a square with a square below it";
  top->DestroyItem(true, true, nullptr, false);
  EXPECT_FALSE(top->destroying);
  Settle();
  EXPECT_TRUE(top->gameObject()->activeSelf());
  Square* bottom = nullptr;
  // Looks for a usable square with no next one. The loop does not stop at the first, so the last
  // match is used; any of them serves.
  for (Square* s : field->GetSquares())
    if (s && !s->nextSquare && !s->IsNone() && s->CanGoInto()) bottom = s;
  ASSERT_NE(bottom, nullptr);
  Item* last = Place("Ingredient2", bottom->col, bottom->row);
  last->DestroyItem(true, true, nullptr, false);
  EXPECT_TRUE(last->destroying);
}

TEST_F(ItemTest, AnItemHeldByAPackageAnimationIsNotHandedOutUntilItEnds) {
  Item* it = Place("Item", 3, 3);
  // Starts a hold of 0.5 s during which the pool must pass the item over, even if it has become
  // inactive by then.
  it->ResetPackageAnimation(0.5f);
  EXPECT_FALSE(it->canBePooled);
  it->DestroyItem(false, true, nullptr, false);
  Settle();
  ASSERT_FALSE(it->gameObject()->activeSelf());
  // It was the first instance taken, so it is the first free one a request would find.
  EXPECT_NE(pool->GetPooledObject("Item", nullptr, false), it->gameObject());
  // The item is inactive during this wait, so the hold has to end by a timer that does not depend
  // on the object being active.
  game->StepSeconds(0.6f);
  EXPECT_TRUE(it->canBePooled) << "reset even though the item was back in the pool";
  EXPECT_EQ(pool->GetPooledObject("Item", nullptr, false), it->gameObject());
}

TEST_F(ItemTest, DebugTypeChangeConvertsTheItem) {
  Item* it = Place("Item", 3, 3, 2);
  Square* sq = it->square.get();
  // Setting the field is enough: the item notices the change in one of the following frames and
  // converts itself.
  it->debugType = ItemsTypes::PACKAGE;
  Settle();
  ASSERT_NE(sq->item, nullptr);
  EXPECT_EQ(sq->item->currentType, ItemsTypes::PACKAGE);
  EXPECT_NE(sq->item.get(), it);
}

TEST_F(ItemTest, TheDestroyAnimationEndsWithItsEvent) {
  Item* it = Place("Item", 3, 3);
  ASSERT_NE(it->anim, nullptr);
  it->anim->SetTrigger("destroy");
  // Read straight after the trigger, before a frame has run, so the flag seen later was set by the
  // clip while it played.
  EXPECT_FALSE(it->animationFinished);
  game->StepSeconds(0.4f);
  EXPECT_TRUE(it->animationFinished);
}

// The pooled effects a destruction shows, and that each goes back to the pool by itself.
TEST_F(ItemTest, DestructionShowsItsSplashScoreAndReplaceEffectFromThePool) {
  struct Case {
    const char* tag;
    bool showScore, particles, explEffect;
    const char* splash;  // "" for none
    int splashColour;
  };
  // The second row turns everything off and expects no effect at all. The rows for SPIRAL and
  // PACKAGE show that the particles flag gives a splash that depends on the kind: its own for the
  // spiral, none for the package.
  const Case cases[] = {
      {"Item", true, true, true, "FireworkSplash", 4},
      {"Item", false, false, false, "", 0},
      {"SPIRAL", false, true, false, "FireworkSplashSpiral", 0},
      {"PACKAGE", true, true, false, "", 0},  // a bonus kind shows its own effect later
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.particles ? " with particles" : ""));
    Item* it = Place(c.tag, 3, 3, 4);
    // A copy taken before the destruction, so the splash is compared with where the item stood and
    // not with where the object may be later.
    const engine::Vec3 at = it->transform().position();
    it->DestroyItem(c.showScore, c.particles, nullptr, c.explEffect);
    for (const char* splash : {"FireworkSplash", "FireworkSplashSpiral"}) {
      auto shown = ActiveOf(splash);
      // Both splash tags are checked in each case, so a splash of the wrong kind fails too. An
      // empty name equals neither tag and expects 0 for both.
      ASSERT_EQ(shown.size(), std::string(c.splash) == splash ? 1u : 0u) << splash;
      if (shown.empty()) continue;
      EXPECT_FLOAT_EQ(shown[0]->transform().position().x, at.x);
      EXPECT_FLOAT_EQ(shown[0]->transform().position().y, at.y);
      auto* colour = shown[0]->GetComponent<IColorableComponent>();
      // A splash without a colour component is accepted, and the expected colour in its row then
      // plays no part.
      if (colour) {
        EXPECT_EQ(colour->color, c.splashColour);
      }
    }
    auto popups = ActiveOf("ScorePopup");
    ASSERT_EQ(popups.size(), c.showScore ? 1u : 0u);
    if (c.showScore) {
      auto* label = popups[0]->GetComponentInChildren<engine::TextLabel>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text, std::to_string(it->scoreForItem));
    }
    EXPECT_EQ(ActiveOf("Replace").size(), c.explEffect ? 1u : 0u);
    // The effects must be back before the next case, which counts active ones and would otherwise
    // find those of this case as well.
    game->StepSeconds(1.2f);
    for (const char* tag : {"FireworkSplash", "FireworkSplashSpiral", "ScorePopup", "Replace"})
      EXPECT_TRUE(ActiveOf(tag).empty()) << tag << " went back to the pool";
  }
}

TEST_F(ItemTest, ThePreviewFillPutsAPooledCandyOnEveryFreeSquare) {
  ClearField();  // entry squares refill themselves at once; the rest stay free
  // Counted after ClearField, since the entry squares have refilled by then and Fill must not be
  // expected to fill them again.
  int empty = 0;
  for (Square* sq : field->GetSquares())
    if (sq && !sq->IsNone() && sq->CanGoInto() && !sq->item) ++empty;
  ASSERT_GT(empty, 0);
  const int placed = DebugFieldFill::Fill(field);
  EXPECT_EQ(placed, empty);
  for (Square* sq : field->GetSquares()) {
    if (!sq || sq->IsNone() || !sq->CanGoInto()) continue;
    ASSERT_NE(sq->item, nullptr) << sq->ToString();
    Item* it = sq->item.get();
    EXPECT_EQ(it->square.get(), sq);
    EXPECT_GE(it->color(), 0);
    // The colours come from the level's limit, so the valid range is 0 up to but not including
    // colorLimit, which may be narrower than the six pictures.
    EXPECT_LT(it->color(), lm->levelData->colorLimit);
    EXPECT_NE(it->gameObject()->GetComponent<pool::PoolBehaviour>(), nullptr) << "from the pool";
  }
  EXPECT_EQ(DebugFieldFill::Fill(field), 0) << "a full field takes nothing more";
}

// Each destroyed candy is reported to the level's goals; a goal that knows the candy's picture
// counts it once the picture has flown to the goal panel.
TEST_F(ItemTest, ADestroyedCandyCountsForTheGoalOfItsPictureWhenThePictureLands) {
  level::IGoalCounter* red = Goal(kRed);
  level::IGoalCounter* blue = Goal(kBlue);
  const int blueAtStart = blue->count;
  Place("Item", 3, 3, kRed)->DestroyItem(true, true, nullptr, false);
  // The flight starts within the DestroyItem call, so the picture is already in the air with no
  // frame run, while the counter has not moved yet.
  EXPECT_EQ(FlyingToGoals(), 1) << "the red candy's picture leaves for the goal";
  EXPECT_EQ(red->count, redAtStart) << "not counted before it lands";
  LetGoalsLand();
  EXPECT_EQ(FlyingToGoals(), 0);
  EXPECT_EQ(red->count, redAtStart - 1);
  EXPECT_EQ(blue->count, blueAtStart);

  // A candy no goal asks for, and a goal already met, count nothing.
  Place("Item", 4, 3, kGreen)->DestroyItem(true, true, nullptr, false);
  // A goal at 0 is already met. The red candy destroyed next must therefore send no picture and
  // must not take the count below zero.
  red->count = 0;
  Place("Item", 5, 3, kRed)->DestroyItem(true, true, nullptr, false);
  EXPECT_EQ(FlyingToGoals(), 0);
  LetGoalsLand();
  EXPECT_EQ(red->count, 0);
  EXPECT_EQ(blue->count, blueAtStart);
}

TEST_F(ItemTest, AReusedCandyForgetsTheBombThatDestroyedIt) {
  Item* bomb = Place("PACKAGE", 4, 3);
  Item* candy = Place("Item", 3, 3, kGreen);
  SceneObject* obj = candy->gameObject();
  candy->DestroyItem(true, true, bomb, false);
  Settle();
  ASSERT_FALSE(obj->activeSelf());
  ASSERT_TRUE(bomb->gameObject()->activeSelf()) << "the bomb is still on the field";
  // Asks for the same object again, not just another candy, because only that one could carry
  // something over from its earlier destruction.
  Item* again = Reuse(obj, 3, 3, kGreen);
  ASSERT_NE(again, nullptr);
  // The bomb is still alive and active, so a reference to it would not have become null by itself;
  // the reset on reuse must clear it.
  EXPECT_EQ(again->explodedItem, nullptr);
  // A plain conversion of the new candy makes no explosion's bonus.
  again->SetNextType(ItemsTypes::HORIZONTAL_STRIPED);
  again->ChangeType(nullptr, false, false);
  Item* made = field->GetSquare(3, 3)->item.get();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, again);
  // -1 is the value of an item that belongs to no combination, the same that a freshly reused
  // candy shows.
  EXPECT_EQ(made->combinationID, -1);
}

// A candy converted without being destroyed leaves the field as a destroyed one does: its
// plus-five-seconds marker goes back to the pool (collecting nothing) rather than riding along
// to the next candy the pool makes of it.
TEST_F(ItemTest, ConvertingAMarkedCandyGivesItsMarkerBackWithoutTheExtraTime) {
  lm->levelData->limitType = level::LIMIT::TIME;
  Item* candy = Place("Item", 3, 3, kGreen);
  // Tries until the candy gets a marker, since one call may give none. The bound of 1000 makes a
  // failure end in the check below and not in an endless loop.
  for (int i = 0; i < 1000 && !candy->plusTimeObj; ++i) candy->CheckPlusFive();
  ASSERT_NE(candy->plusTimeObj, nullptr);
  SceneObject* marker = candy->plusTimeObj.get();
  // Read after the marker is on and before the conversion, so any seconds collected by mistake
  // would show as a difference.
  const int limit = lm->levelData->limit;
  candy->SetType(ItemsTypes::PACKAGE, nullptr, false);
  ASSERT_FALSE(candy->gameObject()->activeSelf())
      << "not being destroyed: back in the pool at once";
  EXPECT_EQ(candy->plusTimeObj, nullptr);
  EXPECT_FALSE(marker->transform().IsChildOf(&candy->transform())) << "the marker left the candy";
  EXPECT_FALSE(marker->activeSelf()) << "and went back to the pool";
  EXPECT_EQ(lm->levelData->limit, limit) << "a conversion collects no time";

  // Puts the converted candy's own object on another square: a marker still attached to it would
  // come back into play with it.
  Item* again = Reuse(candy->gameObject(), 4, 3, kGreen);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject()->GetComponentInChildren<PlusFiveBonus>(), nullptr);
  EXPECT_EQ(again->plusTimeObj, nullptr);
  Item* other = Place("Item", 5, 3, kGreen);
  // The second candy now gets a marker, which may be the pooled one given back above. If the first
  // candy still had a hold on it, the last check would find it there.
  for (int i = 0; i < 1000 && !other->plusTimeObj; ++i) other->CheckPlusFive();
  ASSERT_NE(other->plusTimeObj, nullptr);
  EXPECT_TRUE(other->plusTimeObj->transform().IsChildOf(&other->transform()));
  EXPECT_EQ(again->gameObject()->GetComponentInChildren<PlusFiveBonus>(), nullptr)
      << "the marker went to the other candy only";
}

TEST_F(ItemTest, DestructionAndConversionAskForTheirSounds) {
  Item* candy = Place("Item", 3, 3, kGreen);
  // Green is a colour no goal asks for. The second call in the same frame must add no second
  // sound.
  candy->DestroyItem(false, true, nullptr, false);
  candy->DestroyItem(false, true, nullptr, false);
  EXPECT_EQ(system::SoundBase::Count("destroy"), 1)
      << "one clip of the destroy list per destruction";
  EXPECT_EQ(system::SoundBase::LastClip("destroy"), system::SoundBase::kAnyClip)
      << "any clip of the list";
  Place("Item", 4, 3, kGreen)->SetType(ItemsTypes::PACKAGE, nullptr, false);
  EXPECT_EQ(system::SoundBase::Count("appearStipedColorBomb"), 1);
  EXPECT_EQ(system::SoundBase::Count("destroy"), 1) << "a conversion destroys nothing";
}

// A hit on a block layer that is no goal sounds, and shows the layer's score at the cell.
TEST_F(ItemTest, AHitBlockSoundsAndShowsItsScoreAtTheCell) {
  Square* sq = field->GetSquare(3, 3);
  // The cell is emptied first so that the hit falls on the block alone and the single score popup
  // can only be the layer's.
  Vacate(sq);
  sq->CreateObstacle(SquareTypes::SolidBlock, 1);
  ASSERT_EQ(sq->type, SquareTypes::SolidBlock);
  // Read beforehand because the layer that holds the score is gone after the hit.
  const int layerScore = sq->GetSubSquare()->score;
  ASSERT_TRUE(ActiveOf("ScorePopup").empty());
  sq->DestroyBlock(false);
  EXPECT_NE(sq->type, SquareTypes::SolidBlock);
  EXPECT_EQ(system::SoundBase::Count("block_destroy"), 1);
  auto popups = ActiveOf("ScorePopup");
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_FLOAT_EQ(popups[0]->transform().position().x, sq->transform().position().x);
  EXPECT_FLOAT_EQ(popups[0]->transform().position().y, sq->transform().position().y);
  auto* label = popups[0]->GetComponentInChildren<engine::TextLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, std::to_string(layerScore));
}

// The inspection copy of the colour follows the colour component on every frame: its colour,
// another component put in its place, the component gone, another object freed meanwhile.
TEST(ItemColourCopy, FollowsTheColourComponentEveryFrame) {
  // Uses a bare world with no level or pool, so the copy is tested as the item's own per-frame
  // work.
  engine::World world;
  SceneObject* obj = world.CreateObject("Candy");
  auto* first = obj->AddComponent<IColorableComponent>();
  auto* item = obj->AddComponent<Item>();
  // Added after the item, so the item has already settled on the first component; this one waits
  // to be swapped in by hand.
  auto* second = obj->AddComponent<IColorableComponent>();
  ASSERT_EQ(item->colorableComponent.get(), first);
  SceneObject* other = world.CreateObject("Other");
  first->color = 3;
  second->color = 5;
  world.Step();
  EXPECT_EQ(item->COLORView, 3);
  first->color = 4;
  world.Step();
  EXPECT_EQ(item->COLORView, 4) << "the colour is read afresh";
  item->colorableComponent = second;
  world.Step();
  EXPECT_EQ(item->COLORView, 5) << "another component in its place";
  // Frees an object the item has nothing to do with. The copy must go on following the second
  // component afterwards.
  world.Destroy(other);
  world.Step();
  second->color = 1;
  world.Step();
  EXPECT_EQ(item->COLORView, 1) << "another object freed on the way";
  world.Destroy(second);
  // Two steps give the destruction time to take effect before the copy is read again.
  world.Step();
  world.Step();
  // The first colour component is still on the object, but the item does not turn back to it: with
  // its reference gone it shows its own instance number.
  EXPECT_EQ(item->COLORView, item->GetInstanceID()) << "no colour component: the hash code";
}

}  // namespace
}  // namespace gumdrop::items
