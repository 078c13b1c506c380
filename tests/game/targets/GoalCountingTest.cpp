// Goals counted in play: each kind on a level that reaches it and one that does not, the stars
// goal following the score, and a goal that never holds back the next field.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blocks/AnimateItems.h"
#include "blocks/Square.h"
#include "core/LevelManager.h"
#include "core/ScriptedSwap.h"
#include "field/FieldBoard.h"
#include "gui/TargetGUI.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"
#include "items/Item.h"
#include "level/GoalReports.h"
#include "level/LevelData.h"
#include "support/GameHarness.h"
#include "targets/FieldGoalCounter.h"
#include "targets/Target.h"
#include "targets/TargetCounter.h"

namespace gumdrop {
namespace {

using core::LevelManager;
using harness::GameHarness;
using level::GameState;

// A function that returns a value can't use ASSERT, so a failed start is recorded and the game is
// still handed back. Callers get a level that has come to rest.
std::unique_ptr<GameHarness> InPlay(int level) {
  auto game = std::make_unique<GameHarness>();
  EXPECT_TRUE(game->PlayLevel(level));
  EXPECT_TRUE(game->StepUntilStill());
  return game;
}

// nth counts from zero among the goals of that name. The name is tested first, so other goals
// don't use up nth: with nth 1 the first match lowers it to 0 and the second is returned. The
// pointer belongs to the level's list; it is null when there are too few matches.
level::IGoalCounter* Goal(GameHarness& game, const char* name, size_t nth = 0) {
  for (const auto& c : game.levelManager()->levelData->TargetCounters)
    if (c->GetTargetName() == name && nth-- == 0) return c.get();
  return nullptr;
}

// Simple swaps until the level leaves play or `swaps` are made; the number made.
int PlaySwaps(GameHarness& game, int swaps) {
  int made = 0;
  for (; made < swaps && game.state() == GameState::Playing; ++made) {
    {
      // The scope covers the search and the swap, and ends before the game is stepped.
      engine::World::Scope in(game.world());
      core::CellSwap s;
      LevelManager& lm = *game.levelManager();
      // Leaving here skips the ++made, so a swap that was not found or not accepted is not
      // counted.
      if (!core::FindSimpleSwap(*lm.field(), s) || !core::ScriptedSwap(lm, s)) break;
    }
    // Waits for the field to settle, or for the level to leave play, before the next swap is
    // looked for. The limit keeps a field that stays restless from hanging the test.
    game.StepUntil([&] { return game.state() != GameState::Playing || game.FieldStill(); }, 3000);
  }
  return made;
}

// --- destroy: the candies of level 1 ---

TEST(GoalCounting, DestroyedCandiesShowingTheGoalPictureCountDownAndWinTheLevel) {
  struct Case {
    const char* what;
    int left;  // of each colour
    bool wins;
  };
  // One of each colour is within reach of 30 swaps, while 500 of each is far beyond what 4 can
  // give, so the second game is sure to be still in play.
  const Case cases[] = {{"one of each to go", 1, true},
                        {"far more than a few swaps give", 500, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto game = InPlay(1);
    LevelManager& lm = *game->levelManager();
    // Both numbers are set together, so that the goal does not start out with two different
    // remainders.
    for (const auto& g : lm.levelData->TargetCounters) g->count = g->preCount = c.left;
    PlaySwaps(*game, c.wins ? 30 : 4);
    if (c.wins) {
      // PlaySwaps stops as soon as the level leaves Playing, which may be before Win is reached,
      // so the rest is stepped. The counts must be exactly 0, even if more candies than needed
      // were destroyed.
      EXPECT_TRUE(game->StepUntilState(GameState::Win, 6000));
      for (const auto& g : lm.levelData->TargetCounters) EXPECT_EQ(g->count, 0);
    } else {
      ASSERT_TRUE(game->StepUntilStill());
      EXPECT_EQ(game->state(), GameState::Playing);
      int counted = 0;
      // Adds up how far each colour has dropped: with 500 to start, 497 and 499 left give 3 + 1 =
      // 4.
      for (const auto& g : lm.levelData->TargetCounters) counted += c.left - g->count;
      EXPECT_GT(counted, 0) << "four swaps destroyed no red or blue candy";
    }
  }
}

TEST(GoalCounting, AnItemReportedTwiceCountsTwice) {
  auto game = InPlay(1);
  engine::World::Scope in(game->world());
  level::IGoalCounter* red = Goal(*game, "CollectItems", 0);
  ASSERT_NE(red, nullptr);
  // With the field emptied, the one candy placed next is all there is to count.
  game->EmptyField();
  items::Item* candy = game->PlaceItem("Item", 2, 2, 0);
  ASSERT_NE(candy, nullptr);
  const int before = red->count;
  level::ReportItems({candy});
  level::ReportItems({candy});
  // The goal counts when the picture lands and not at the report, so both flights get time to
  // finish.
  game->StepSeconds(3.0f);
  EXPECT_EQ(red->count, before - 2);
}

// A counted candy's picture flies to its entry of the goal panel; the goal counts it when it
// lands there.
TEST(GoalCounting, ACountedPictureFliesToItsPanelEntryAndCountsOnLanding) {
  auto game = InPlay(1);
  engine::World::Scope in(game->world());
  level::IGoalCounter* red = Goal(*game, "CollectItems", 0);
  ASSERT_NE(red, nullptr);
  // The panel entry showing the red goal's picture, where it stands in the world.
  engine::Vec3 icon{};
  bool found = false;
  for (gui::TargetGUI* entry : game->world().FindObjectsOfType<gui::TargetGUI>(false)) {
    auto* image = entry->GetComponent<engine::SpriteRenderer>();
    // Hidden entries and those with another goal's picture are passed over.
    if (!image || !image->enabled() || image->sprite != red->extraObject) continue;
    // The entry is laid out in screen pixels and the candy flies in world units, so the pixel is
    // turned into a world point before the two are compared.
    const engine::Vec2 px = game->UiPixel(*entry->gameObject());
    icon = engine::Camera::main()->ScreenToWorldPoint({px.x, px.y, 0});
    found = true;
  }
  ASSERT_TRUE(found) << "no panel entry shows the red goal";
  game->EmptyField();
  items::Item* candy = game->PlaceItem("Item", 2, 6, 0);
  ASSERT_NE(candy, nullptr);
  // Read before the report, as the start the flight is measured from.
  const engine::Vec3 from = candy->transform().position();
  const int before = red->count;
  level::ReportItems({candy});
  blocks::AnimateItems* flight = nullptr;
  // Other animations may be running too; the fly-off flag tells the goal's flight from them.
  for (blocks::AnimateItems* a : blocks::AnimateItems::Running())
    if (a->targetFlyOff) flight = a;
  ASSERT_NE(flight, nullptr);
  // A Ref turns false once its object is destroyed, which is how the loop below notices the
  // landing. A plain pointer would dangle.
  engine::Ref<engine::SceneObject> picture(flight->gameObject());
  // Measured in x and y alone, so a difference in depth does not count as distance.
  auto distance = [&](engine::Vec3 a) { return engine::Vec2::Distance(a.xy(), icon.xy()); };
  const float start = distance(from);
  // A candy already beside its entry would pass the checks below without flying at all.
  ASSERT_GT(start, 1.0f);
  // Halfway through the time at least a quarter of the way must be behind it: from 4 units away it
  // has to be within 3.
  game->StepSeconds(blocks::AnimateItems::kDuration * 0.5f);
  ASSERT_TRUE(picture);
  EXPECT_LT(distance(picture->transform().position()), start * 0.75f) << "it is not on its way";
  EXPECT_EQ(red->count, before) << "counted before it landed";
  engine::Vec3 last = picture->transform().position();
  // The position is saved before each step, so after the loop it holds the last place where the
  // picture still existed.
  while (picture) {
    last = picture->transform().position();
    game->Step();
  }
  EXPECT_LT(distance(last), 0.3f) << "it did not land on the panel entry";
  EXPECT_EQ(red->count, before - 1);
}

// Where a counted picture flies is found anew for every picture: the first live panel entry,
// in the order the World made them, that shows it, placed through the main camera (the first
// live one tagged "MainCamera", else the first live one). Cameras and entries change between
// the pictures; each time the answer is the one that search gives now.
TEST(GoalCounting, ACountedPictureFliesToTheEntryAndThroughTheCameraThatAreThereNow) {
  auto game = InPlay(1);
  engine::World& world = game->world();
  engine::World::Scope in(world);
  LevelManager& lm = *game->levelManager();
  level::IGoalCounter* red = Goal(*game, "CollectItems", 0);
  ASSERT_NE(red, nullptr);
  const engine::Sprite* picture = red->extraObject;
  targets::FieldGoalCounter* fields = targets::FieldGoalCounter::Current();
  ASSERT_NE(fields, nullptr);
  // Works the answer out afresh from the world as it stands at each call, to be held against
  // GoalIconPosition. It is empty when there is no main camera or no enabled entry with this
  // picture.
  auto expected = [&]() -> std::optional<engine::Vec3> {
    engine::Camera* cam = engine::Camera::main(world);
    if (!cam) return std::nullopt;
    for (gui::TargetGUI* entry : world.FindObjectsOfType<gui::TargetGUI>(false)) {
      auto* image = entry->GetComponent<engine::SpriteRenderer>();
      auto* ui = entry->GetComponent<engine::UIElement>();
      if (!image || !ui || !image->enabled() || image->sprite != picture) continue;
      const engine::Rect r = ui->GetScreenRect();
      // The middle of the entry's rectangle: one that starts at 100 and is 64 wide gives 132.
      engine::Vec3 at = cam->ScreenToWorldPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
      at.z = 0;
      return at;
    }
    return std::nullopt;
  };
  // Two empty answers are the same, and one empty answer differs from any position. The !a test
  // keeps an empty value from being read. Positions are compared exactly, in x and y.
  auto same = [](const std::optional<engine::Vec3>& a, const std::optional<engine::Vec3>& b) {
    return a.has_value() == b.has_value() && (!a || (a->x == b->x && a->y == b->y));
  };

  engine::SceneObject* mapCamObj = lm.MapCamera.get();
  ASSERT_NE(mapCamObj, nullptr);
  auto* mapCam = mapCamObj->GetComponent<engine::Camera>();
  auto* gameCam = lm.gameObject()->GetComponent<engine::Camera>();
  ASSERT_TRUE(mapCam && gameCam);
  // Moved away so that the same pixel gives another world point through this camera than through
  // the game's; otherwise switching cameras would not show.
  mapCamObj->transform().SetPosition({7, -3, -10});
  // The map (hidden in play) shows, so that its camera can be live.
  ASSERT_NE(lm.LevelsMap.get(), nullptr);
  lm.LevelsMap->SetActive(true);
  gui::TargetGUI* shown = nullptr;
  for (gui::TargetGUI* entry : world.FindObjectsOfType<gui::TargetGUI>(false))
    if (auto* image = entry->GetComponent<engine::SpriteRenderer>();
        image && image->enabled() && image->sprite == picture)
      shown = entry;
  ASSERT_NE(shown, nullptr);
  // The entries made later get the same parent as the panel's own, so their offsets are taken
  // within the same panel.
  engine::SceneObject* panel = shown->gameObject()->transform().parent()->gameObject();
  // An entry of our own beside the panel's, showing the red picture at `x` pixels across.
  auto entryAt = [&](const char* name, float x, bool active) {
    engine::SceneObject* obj = world.CreateObject(name, panel);
    // Set before the components are added, so an inactive entry gets them while it is asleep.
    obj->SetActive(active);
    auto* ui = obj->AddComponent<engine::UIElement>();
    ui->anchoredPosition = {x, -300};
    ui->sizeDelta = {64, 64};
    obj->AddComponent<engine::SpriteRenderer>()->sprite = picture;
    // Level 1 has two goals on its panel, so index 50 belongs to neither of them.
    obj->AddComponent<gui::TargetGUI>()->index = 50;
    return obj;
  };
  // Declared outside the steps because one step makes the entry and a later one destroys it.
  engine::SceneObject* older = nullptr;

  struct Step {
    const char* what;
    std::function<void()> change;
    bool moves;  // the answer is not the one before
  };
  // The steps build on each other: each change is made to the world the earlier ones left, so
  // their order matters. The panel's entry stays hidden from its step on, which is why the two
  // added entries decide the answer afterwards.
  const std::vector<Step> steps = {
      {"in play", [] {}, false},
      {"the map's camera, made before the game's, is on and tagged as the main one",
       [&] {
         mapCam->SetEnabled(true);
         mapCamObj->tag = "MainCamera";
       },
       true},
      {"the map's camera is no longer tagged", [&] { mapCamObj->tag = "Untagged"; }, true},
      {"the game's camera is off: the first live one", [&] { gameCam->SetEnabled(false); }, true},
      {"the game's camera on again, the map's off",
       [&] {
         gameCam->SetEnabled(true);
         mapCam->SetEnabled(false);
       },
       true},
      {"the panel's entry hides its picture",
       [&] { shown->GetComponent<engine::SpriteRenderer>()->SetEnabled(false); }, true},
      {"an entry made first wakes after one made after it: the one made first",
       [&] {
         // Made first but asleep, then woken after the newer one exists. The two stand 200 pixels
         // apart, so the answer shows whether creation order or waking order decides.
         older = entryAt("Older", -100, false);
         entryAt("Newer", 100, true);
         older->SetActive(true);
       },
       true},
      {"the one made first is gone", [&] { world.Destroy(older); }, true},
  };
  std::optional<engine::Vec3> before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::optional<engine::Vec3> now = expected();
    EXPECT_TRUE(same(fields->GoalIconPosition(picture), now));
    // The first step has no earlier answer to be compared with.
    if (&step != &steps.front()) {
      // If a change left the answer where it was, a position remembered from the step before would
      // pass the check above. This makes sure that the case can tell the two apart.
      EXPECT_EQ(!same(now, before), step.moves) << "a case that shows nothing";
    }
    before = now;
  }
}

// --- reach the bottom: the ingredients of level 4 ---

TEST(GoalCounting, AnIngredientRestingInTheBottomRowCountsAndLeavesWithoutScore) {
  auto game = InPlay(4);
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  level::IGoalCounter* first = Goal(*game, "Ingredients", 0);
  ASSERT_NE(first, nullptr);
  field::FieldBoard* f = lm.field();
  std::vector<blocks::Square*> bottom = f->GetBottomRow();
  ASSERT_FALSE(bottom.empty());
  const int col = bottom.front()->col, row = bottom.front()->row;
  // Placed straight into the bottom row, so it does not have to fall there first.
  items::Item* ingredient = game->PlaceItem("Ingredient", col, row);
  ASSERT_NE(ingredient, nullptr);
  const int before = first->count;
  const int score = LevelManager::Score.get();

  // Being in the bottom row is not enough: while the flag says it is still falling, the report has
  // to leave it alone.
  ingredient->falling = true;
  level::ReportBottom();
  EXPECT_EQ(bottom.front()->item.get(), ingredient) << "a falling ingredient was taken";

  ingredient->falling = false;
  level::ReportBottom();
  // The square is free as soon as the report returns, but the goal's number follows later, when
  // the picture has landed; hence the three seconds before the count is checked.
  EXPECT_EQ(bottom.front()->item.get(), nullptr) << "the ingredient stayed on the field";
  EXPECT_EQ(LevelManager::Score.get(), score) << "an ingredient leaves without score";
  game->StepSeconds(3.0f);
  EXPECT_EQ(first->count, before - 1);
}

TEST(GoalCounting, OnAFieldWhoseIngredientsTheDesignerPlacedTheGoalIsMetOnceNoneIsLeft) {
  auto game = InPlay(4);
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  level::IGoalCounter* goal = Goal(*game, "Ingredients", 0);
  ASSERT_NE(goal, nullptr);
  field::FieldBoard* f = lm.field();
  goal->count = goal->preCount = 5;  // still wanted by count: only the field decides here
  // Each ingredient gives way to a plain item on its own square, so the field stays filled but has
  // no ingredient left.
  for (items::Item* it : f->GetItems())
    if (it->currentType == level::ItemsTypes::INGREDIENT)
      game->PlaceItem("Item", it->square->col, it->square->row);
  // Off, the number decides, and 5 are still wanted. On, the field decides, and it has none, so
  // the same goal is met with its count unchanged.
  f->IngredientsByEditor = false;
  EXPECT_FALSE(goal->IsTargetReachedSublevel()) << "dropped-in ingredients count by number";
  f->IngredientsByEditor = true;
  EXPECT_TRUE(goal->IsTargetReachedSublevel()) << "no ingredient is left on this field";
  items::Item* ingredient = game->PlaceItem("Ingredient", 3, 2);
  ASSERT_NE(ingredient, nullptr);
  EXPECT_FALSE(goal->IsTargetReachedSublevel()) << "one is still on the field";
  // The item still stands on its square; the flag alone takes it out of the reckoning. It is put
  // back afterwards so that the item is not left half way through leaving.
  ingredient->destroying = true;
  EXPECT_TRUE(goal->IsTargetReachedSublevel()) << "one that is leaving does not count";
  ingredient->destroying = false;
}

// --- spread: the jelly of level 3 ---

TEST(GoalCounting, AGroupTouchingJellyCoversItsEmptySquaresWithJelly) {
  auto game = InPlay(3);
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  level::IGoalCounter* jelly = Goal(*game, "JellyBlock");
  ASSERT_NE(jelly, nullptr);
  field::FieldBoard* f = lm.field();
  // Takes the first jelly square and the first two empty ones, wherever they lie. They need not be
  // neighbours, because CheckSquares is handed the group as a list.
  blocks::Square* withJelly = nullptr;
  std::vector<blocks::Square*> empty;
  for (blocks::Square* sq : f->GetSquares()) {
    if (sq->IsTypeExist(level::SquareTypes::JellyBlock)) {
      if (!withJelly) withJelly = sq;
    } else if (sq->type == level::SquareTypes::EmptySquare && empty.size() < 2) {
      empty.push_back(sq);
    }
  }
  ASSERT_NE(withJelly, nullptr);
  ASSERT_EQ(empty.size(), 2u);
  // Taken before either group is checked, so both results are measured against the same number.
  const int left = jelly->GetCountForSquares(false);

  // A group away from jelly spreads nothing.
  lm.levelData->GetTargetObject()->CheckSquares({empty[0], empty[1]});
  EXPECT_EQ(jelly->GetCountForSquares(false), left);

  // One jelly square in the group is enough for the other two to be covered. The jelly square
  // itself was covered before, so the number drops by 2 and not by 3.
  lm.levelData->GetTargetObject()->CheckSquares({withJelly, empty[0], empty[1]});
  EXPECT_TRUE(empty[0]->IsTypeExist(level::SquareTypes::JellyBlock));
  EXPECT_TRUE(empty[1]->IsTypeExist(level::SquareTypes::JellyBlock));
  EXPECT_EQ(jelly->GetCountForSquares(false), left - 2) << "two squares fewer to cover";
}

// Level 3's second field has squares under two jelly layers: each is one square covered, so the
// goal stands at the squares still bare, on both fields, and is not met while one is left.
TEST(GoalCounting, TheJellyGoalCountsBareSquaresNotJellyLayers) {
  auto game = InPlay(3);
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  level::IGoalCounter* jelly = Goal(*game, "JellyBlock");
  ASSERT_NE(jelly, nullptr);
  ASSERT_EQ(lm.fieldBoards.size(), 2u);
  std::vector<blocks::Square*> bare;
  // Counts jelly squares with more than two sprite renderers, the sign used here for a second
  // layer. Without such squares, counting layers and counting squares would give the same number
  // and the test would prove nothing.
  int doubled = 0;
  for (const auto& f : lm.fieldBoards)
    for (blocks::Square* sq : f->GetSquares()) {
      // Squares that are not available are left out of both tallies, as the goal does not ask for
      // them to be covered.
      if (!sq->IsAvailable()) continue;
      if (!sq->IsTypeExist(level::SquareTypes::JellyBlock))
        bare.push_back(sq);
      else if (sq->GetSpriteRenderers().size() > 2)
        ++doubled;
    }
  ASSERT_GT(doubled, 0) << "level 3 no longer has squares under two jelly layers";
  // One for each bare square of both fields together, whatever the number of layers elsewhere.
  EXPECT_EQ(jelly->GetCountForSquares(false), static_cast<int>(bare.size()));
  // Covered all but one: one to go.
  for (size_t i = 1; i < bare.size(); ++i)
    bare[i]->SetType(level::SquareTypes::JellyBlock, 1, level::SquareTypes::NONE, 1);
  EXPECT_EQ(jelly->GetCountForSquares(false), 1);
  // The total goal looks at both fields, so a single bare square on either one keeps it open.
  EXPECT_FALSE(jelly->IsTotalTargetReached());
  bare[0]->SetType(level::SquareTypes::JellyBlock, 1, level::SquareTypes::NONE, 1);
  EXPECT_TRUE(jelly->IsTotalTargetReached());
}

// --- the stars goal of level 5 ---

TEST(GoalCounting, TheStarsGoalInPointsStandsAtTheThresholdMinusTheScoreNeverBelowZero) {
  auto game = InPlay(5);
  engine::World::Scope in(game->world());
  LevelManager& lm = *game->levelManager();
  level::IGoalCounter* stars = Goal(*game, "Stars");
  ASSERT_NE(stars, nullptr);
  ASSERT_TRUE(stars->showScores);
  // Savecount holds the points wanted and count what is left of them, so the cases below can be
  // worked out from star2.
  ASSERT_EQ(stars->Savecount, lm.levelData->star2) << "required star 2 in points";
  struct Case {
    int score, left;
  };
  // No points, some points, exactly enough and 900 too many. Plain subtraction would make the last
  // one -900, but it has to stand at 0.
  const Case cases[] = {{0, lm.levelData->star2},
                        {1200, lm.levelData->star2 - 1200},
                        {lm.levelData->star2, 0},
                        {lm.levelData->star2 + 900, 0}};
  for (const Case& c : cases) {
    // The score is set directly, so no candies have to be destroyed to reach it. The goal does not
    // see it until the report below.
    LevelManager::Score = c.score;
    // Any report makes the stars goal follow the score.
    game->EmptyField();
    items::Item* any = game->PlaceItem("Item", 1, 1, 3);
    ASSERT_NE(any, nullptr);
    // Called on the goal itself and not through ReportItems, so no picture has to land and the
    // count can be read straight away.
    stars->OnCheckTarget(any->gameObject(), nullptr);
    EXPECT_EQ(stars->count, c.left) << "score " << c.score;
  }
}

// --- changing fields: level 3 has two ---

TEST(GoalCounting, AFieldWhoseGoalsAreMetLeadsToTheNextAndAGoalThatMaySwitchNeverHoldsItBack) {
  auto game = InPlay(3);
  LevelManager& lm = *game->levelManager();
  ASSERT_EQ(lm.fieldBoards.size(), 2u);
  {
    // This scope ends before the game is stepped to its next field; the judging after that opens
    // one of its own.
    engine::World::Scope in(game->world());
    level::IGoalCounter* jelly = Goal(*game, "JellyBlock");
    ASSERT_NE(jelly, nullptr);
    lm.CheckWinLose();
    EXPECT_EQ(game->state(), GameState::Playing) << "field 1 is not covered yet";
    // The jelly is as uncovered as before; this flag alone lets the field be left with its goal
    // unmet.
    jelly->targetLevel.CanSwithSublevel = true;
    lm.CheckWinLose();
    // The state changes within the call, without a step in between.
    EXPECT_EQ(game->state(), GameState::ChangeSubLevel);
  }
  ASSERT_TRUE(game->StepUntilState(GameState::Playing, 1200));
  // Fields are numbered from 1 here, so 2 is the second and last one.
  EXPECT_EQ(lm.currentSubLevel, 2);
  // The last field has no next one: judging there leaves the level in play.
  engine::World::Scope in(game->world());
  lm.CheckWinLose();
  EXPECT_EQ(game->state(), GameState::Playing);
}

}  // namespace
}  // namespace gumdrop

namespace gumdrop {
namespace {

// --- the goal panel of the level screen ---

TEST(GoalPanel, EachEntryShowsItsGoalsPictureAndWhatIsLeftAndTheRestHide) {
  auto game = InPlay(1);
  engine::World& w = game->world();
  engine::World::Scope in(w);
  LevelManager& lm = *game->levelManager();
  std::vector<level::IGoalCounter*> goals = lm.levelData->GetTargetContainersForUI();
  ASSERT_EQ(goals.size(), 2u);
  goals[0]->count = 7;
  goals[1]->count = 0;
  game->Step();
  // The list may come back in another order once a goal stands at 0, so it is fetched again and
  // the first pointers are not matched to the entries.
  goals = lm.levelData->GetTargetContainersForUI();  // the panel's order after the change
  auto entry = [&](const char* name) {
    return w.Find(std::string("Level/LevelCanvas/Goals/") + name);
  };
  // Needs the entry and its Count child to exist, which is why the first entry is checked before
  // any text is read.
  auto text = [&](const char* name) {
    return entry(name)->Find("Count")->GetComponent<engine::TextLabel>()->text;
  };
  ASSERT_NE(entry("Goal1"), nullptr);
  // Either goal may come first, so the expected text follows from its count: 7 left shows "7" and
  // 0 left shows "done".
  EXPECT_EQ(text("Goal1"), goals[0]->count ? "7" : "done");
  EXPECT_EQ(text("Goal2"), goals[1]->count ? "7" : "done");
  // One goal is open and the other met, so equal texts would mean that both entries show the same
  // goal.
  EXPECT_NE(text("Goal1"), text("Goal2"));
  EXPECT_EQ(entry("Goal1")->GetComponent<engine::SpriteRenderer>()->sprite, goals[0]->extraObject);
  // The level has two goals, so the third entry has none: its text is empty and its picture is
  // switched off.
  EXPECT_EQ(text("Goal3"), "");
  EXPECT_FALSE(entry("Goal3")->GetComponent<engine::SpriteRenderer>()->enabled());
}

}  // namespace
}  // namespace gumdrop
