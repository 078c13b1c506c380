// The level map as the player meets it: a button per level with its lock and stars, the marker
// on the newest open level (walking there once a level has been won in this run), picking a
// level, and dragging the map within its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/World.h"
#include "level/CrosssceneData.h"
#include "level/LoadingManager.h"
#include "level/MapEvents.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/SettingsMapProgressManager.h"
#include "map/WaypointsMover.h"
#include "support/GameHarness.h"

namespace gumdrop::map {
namespace {

using engine::Vec2;
using engine::Vec3;

// Stars stored before the game starts.
harness::GameHarness::Options WithStars(std::map<int, int> stars) {
  harness::GameHarness::Options o;
  // The stars are captured by value because the function runs later, when the parameter of
  // WithStars is gone.
  o.presetSettings = [stars] {
    for (auto [level, s] : stars)
      engine::Settings::SetInt(SettingsMapProgressManager().GetLevelKey(level), s);
  };
  return o;
}

std::map<int, int> StarsUpTo(int last) {
  std::map<int, int> s;
  // Gives 2, 3, 1, 2 and so on. The result is never 0, so each level up to the last counts as won
  // and opens the next.
  for (int n = 1; n <= last; ++n) s[n] = 1 + n % 3;
  return s;
}

// Looks the map up on each call, because reloading the scene replaces it and a reference kept from
// before would dangle.
LevelsMap& Map() {
  LevelsMap* m = LevelsMap::_instance;
  EXPECT_NE(m, nullptr) << "no live map";
  return *m;
}

Vec3 MarkerAt() {
  return Map().WaypointsMover->transform().position();
}

Vec3 PivotOf(int level) {
  MapLevel* b = Map().GetLevel(level);
  // A helper that returns a value can't use ASSERT, so it records the failure and falls back to
  // the origin.
  EXPECT_NE(b, nullptr) << "no button for level " << level;
  return b ? b->PathPivotPosition() : Vec3{};
}

bool Near(Vec3 a, Vec3 b) {
  // Compares x and y to within a thousandth and ignores depth.
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

engine::Camera& MapCam() {
  return *Map().MapCamera->Camera;
}

// The screen pixel of a world point, through the map's camera.
Vec2 MapPixel(Vec3 world) {
  return MapCam().WorldToScreenPoint(world).xy();
}

// What the map tells the game, in order, while it listens.
struct Heard {
  std::vector<std::string> events;
  level::EventList<int>::Token selected, reached;
  level::EventList<LevelReachedEventArgs>::Token arrived;
  Heard() {
    // The handlers capture this, so a Heard has to stay where it was built for as long as it
    // listens.
    selected = level::MapEvents::LevelSelected.Subscribe(
        [this](int n) { events.push_back("LevelSelected " + std::to_string(n)); });
    reached = level::MapEvents::OnLevelReached.Subscribe(
        [this](int n) { events.push_back("OnLevelReached " + std::to_string(n)); });
    arrived = LevelsMap::LevelReached.Subscribe([this](LevelReachedEventArgs a) {
      events.push_back("LevelReached " + std::to_string(a.Number));
    });
  }
  // The event lists are static and outlive the test, so a handler left in them would write into a
  // destroyed object.
  ~Heard() {
    level::MapEvents::LevelSelected.Unsubscribe(selected);
    level::MapEvents::OnLevelReached.Unsubscribe(reached);
    LevelsMap::LevelReached.Unsubscribe(arrived);
  }
};

TEST(LevelsMap, AFirstLaunchShowsEveryShippedLevelWithOnlyLevelOneOpenAndTheMarkerOnIt) {
  harness::GameHarness game;
  std::vector<MapLevel*> buttons = LevelsMap::GetMapLevels();
  // The map may have more buttons than there are level assets, so only a lower bound is checked.
  ASSERT_GE(static_cast<int>(buttons.size()), level::LoadingManager::GetLastLevelNum());
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    MapLevel& b = *buttons[i];
    EXPECT_EQ(b.Number, static_cast<int>(i) + 1) << "numbered from 1 along the path";
    EXPECT_EQ(b.IsLocked, i > 0);
    ASSERT_TRUE(b.Lock);
    EXPECT_EQ(b.Lock->activeSelf(), i > 0) << "the lock shows on locked levels only";
    for (auto* star : {&b.Star1, &b.Star2, &b.Star3}) EXPECT_FALSE((*star)->activeSelf());
  }
  // Each button stands higher up the map than the one before.
  for (size_t i = 1; i < buttons.size(); ++i)
    EXPECT_GT(buttons[i]->transform().position().y, buttons[i - 1]->transform().position().y);
  EXPECT_EQ(LevelsMap::GetLastestReachedLevel(), 1);
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(1)));
  EXPECT_EQ(Map().CharacterLevel.get(), Map().GetLevel(1));
}

TEST(LevelsMap, StoredStarsShowOnTheirButtonsAndOpenTheNextLevel) {
  harness::GameHarness game(WithStars({{1, 3}, {2, 1}, {3, 2}}));
  struct Want {
    int level;
    bool locked;
    int stars;
  };
  // A level is open when the one before it has stars. Level 4 has none itself but follows level 3
  // with two, so it is open; level 5 follows level 4 with none, so it is locked.
  for (Want w : {Want{1, false, 3}, Want{2, false, 1}, Want{3, false, 2}, Want{4, false, 0},
                 Want{5, true, 0}}) {
    SCOPED_TRACE(w.level);
    MapLevel& b = *Map().GetLevel(w.level);
    EXPECT_EQ(b.IsLocked, w.locked);
    EXPECT_EQ(b.Lock->activeSelf(), w.locked);
    EXPECT_EQ(b.StarsCount, w.stars);
    EXPECT_EQ(b.Star1->activeSelf(), w.stars > 0);
    EXPECT_EQ(b.Star2->activeSelf(), w.stars > 1);
    EXPECT_EQ(b.Star3->activeSelf(), w.stars > 2);
  }
  EXPECT_EQ(LevelsMap::GetLastestReachedLevel(), 4);
  // No level has been won in this run: the marker is on level 4 at once, and nothing is said.
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(4)));
  Heard heard;
  // Longer than the walk of about a second, so a walk started by mistake would have ended and been
  // heard.
  game.StepSeconds(1.5f);
  EXPECT_TRUE(heard.events.empty());
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(4)));
}

// The map shown again after a win in this run (the scene reloads for the map, as after a won
// level): the marker sets off on the level before the newest open one and walks onto it.
struct WalkCase {
  const char* what;
  std::map<int, int> stars;  // as the won level has left them
  int from, to;
};

// GoogleTest calls this to print a parameter; without it the case would appear as raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.what;
}

class MarkerAfterAWin : public testing::TestWithParam<WalkCase> {};

TEST_P(MarkerAfterAWin, WalksFromTheLevelBeforeTheNewestOpenOneOntoItAndSaysSoOnce) {
  const WalkCase& c = GetParam();
  SCOPED_TRACE(c.what);
  harness::GameHarness game(WithStars(c.stars));
  // No level is played here, so the flag that carries a win across the reload is set by hand,
  // before LoadScene, for the new map to find it.
  level::CrosssceneData::win = true;
  Heard heard;
  // This reference turns false once the old map is destroyed, which lets the wait below tell the
  // new map from the old one still standing in the first frames.
  engine::Ref<LevelsMap> before = LevelsMap::_instance.get();
  game.world().LoadScene("game");
  ASSERT_TRUE(game.StepUntil([&before] {
    LevelsMap* now = LevelsMap::_instance;
    return !before && now && now->CharacterLevel;  // shown: the marker stands somewhere
  }));
  // The walk has set off on level c.from this frame: at most a frame's way (a sixtieth of the
  // road) from it.
  const Vec3 road = PivotOf(c.to) - PivotOf(c.from);
  EXPECT_LE((MarkerAt() - PivotOf(c.from)).Length(), road.Length() / 60 + 1e-3f)
      << "the walk starts on level " << c.from;
  EXPECT_EQ(Map().CharacterLevel.get(), Map().GetLevel(c.from));
  // The walk takes about a second: at 0.5 s the marker must be between the two levels, and after
  // 0.6 s more it must have arrived.
  game.StepSeconds(0.5f);
  const Vec3 halfway = MarkerAt();
  EXPECT_GT(halfway.y, PivotOf(c.from).y);
  EXPECT_LT(halfway.y, PivotOf(c.to).y);
  EXPECT_TRUE(heard.events.empty()) << "nothing is said before the marker arrives";
  game.StepSeconds(0.6f);
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(c.to)));
  EXPECT_EQ(Map().CharacterLevel.get(), Map().GetLevel(c.to));
  const std::string to = std::to_string(c.to);
  // The order matters: the map's own event comes first, then the one for the rest of the game.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"LevelReached " + to, "OnLevelReached " + to}));
  game.StepSeconds(2);
  EXPECT_EQ(heard.events.size(), 2u) << "raised once";
}

// The road depends on the newest open level and not on which level was won: with stars on 1 to 3
// it runs from 3 to 4. With stars on all of 1 to 15 no further level opens, so the marker walks
// from 14 to 15.
const WalkCase kWalks[] = {
    {"level 1 won", {{1, 2}}, 1, 2},
    {"an older level won again", StarsUpTo(3), 3, 4},
    {"the last level won", StarsUpTo(15), 14, 15},
};
INSTANTIATE_TEST_SUITE_P(LevelsMap, MarkerAfterAWin, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                           // Test names can't contain spaces, so the index is used instead of the
                           // description.
                           return "Case" + std::to_string(info.index);
                         });

TEST(LevelsMap, ATapOnAnOpenButtonChoosesItsLevelOnceAndALockedOneDoesNothing) {
  // One starred level opens level 2 and leaves level 3 locked, which gives the test one button of
  // each sort.
  harness::GameHarness game(WithStars({{1, 1}}));
  game.SetLives(5);
  Heard heard;
  const Vec2 three = MapPixel(Map().GetLevel(3)->transform().position());
  game.PointerDown(three);
  game.PointerUp(three);
  game.Step();
  EXPECT_TRUE(heard.events.empty()) << "level 3 is locked";
  EXPECT_FALSE(game.MenuShowing("MenuPlay"));

  const Vec2 two = MapPixel(Map().GetLevel(2)->transform().position());
  game.PointerDown(two);
  // Checked between press and release, because the button returns to its resting size as soon as
  // the touch ends.
  EXPECT_FLOAT_EQ(Map().GetLevel(2)->transform().localScale->x,
                  Map().GetLevel(2)->restingScale().x * Map().GetLevel(2)->ClickScale)
      << "a pressed button shrinks";
  game.PointerUp(two);
  game.Step();
  // The list still covers the tap on level 3, so a single entry also shows that the locked button
  // added nothing.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"LevelSelected 2"}));
  EXPECT_FLOAT_EQ(Map().GetLevel(2)->transform().localScale->x,
                  Map().GetLevel(2)->restingScale().x);
  EXPECT_TRUE(game.MenuShowing("MenuPlay")) << "the purse opens the chosen level's start menu";
  EXPECT_EQ(game.GetInt("OpenLevel"), 2);
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(2))) << "a choice asks for confirmation: the marker stays";
}

TEST(LevelsMap, ADragOfTheMapThatStartsOnAButtonChoosesNothing) {
  harness::GameHarness game(WithStars(StarsUpTo(6)));
  game.SetLives(5);
  Heard heard;
  // The map follows the finger, so the button stays under it all the way.
  const Vec2 three = MapPixel(Map().GetLevel(3)->transform().position());
  const float cameraY = Map().MapCamera->transform().localPosition->y;
  game.PointerDown(three);
  // Six moves of 25 pixels add up to 150, enough to count as a drag. The release is at the same
  // point as the last move, so it adds no travel.
  for (int i = 1; i <= 6; ++i) game.PointerMove(three + Vec2{0, -25.0f * i});
  game.PointerUp(three + Vec2{0, -150});
  game.Step();
  EXPECT_NE(Map().MapCamera->transform().localPosition->y, cameraY) << "the map was dragged";
  EXPECT_TRUE(heard.events.empty()) << "a drag is no choice";
  EXPECT_FALSE(game.MenuShowing("MenuPlay"));
  EXPECT_FLOAT_EQ(Map().GetLevel(3)->transform().localScale->x,
                  Map().GetLevel(3)->restingScale().x);
}

TEST(LevelsMap, WithoutConfirmationAChoiceMovesTheMarkerAndALockedLevelIsRefused) {
  // Stars on levels 1 to 4 open level 5, so 7 and 8 below are both locked.
  harness::GameHarness game(WithStars(StarsUpTo(4)));
  engine::LogCapture log;
  Map().IsConfirmationEnabled = false;
  Map().TranslationType = level::TranslationType::Teleportation;
  Heard heard;
  LevelsMap::OnLevelSelected(2);
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(2)));
  // A teleport raises LevelReached but not OnLevelReached; the walk further down raises both.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"LevelSelected 2", "LevelReached 2"}));
  LevelsMap::OnLevelSelected(7);
  EXPECT_TRUE(log.Contains("Can't jump to locked level number 7."));
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(2))) << "the marker stays where it was";

  Map().TranslationType = level::TranslationType::Walk;
  // Emptied so that the comparison below sees the events of the walk alone.
  heard.events.clear();
  LevelsMap::OnLevelSelected(4);
  game.StepSeconds(1.1f);
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(4)));
  EXPECT_EQ(heard.events,
            (std::vector<std::string>{"LevelSelected 4", "LevelReached 4", "OnLevelReached 4"}));
  LevelsMap::OnLevelSelected(8);
  // Walking has its own refusal text, "go to" where teleporting says "jump to", so the same locked
  // case is tried in both modes.
  EXPECT_TRUE(log.Contains("Can't go to locked level number 8."));
}

TEST(LevelsMap, ClearingAllProgressLocksEveryLevelButTheFirst) {
  harness::GameHarness game(WithStars(StarsUpTo(5)));
  ASSERT_EQ(LevelsMap::GetLastestReachedLevel(), 6);
  LevelsMap::ClearAllProgress();
  EXPECT_EQ(LevelsMap::GetLastestReachedLevel(), 1);
  // Getting the default of -1 back shows that the entry was removed and not set to 0. The level
  // number in the key is padded to three digits.
  EXPECT_EQ(game.GetInt("Level.003.StarsCount", -1), -1);
  EXPECT_TRUE(Near(MarkerAt(), PivotOf(1)));
}

TEST(LevelsMap, ThePreviewShowsStarsRoundTheMapAndTheStarsTypePicksTheirDisplay) {
  harness::GameHarness game;
  Map().SetStarsEnabled(true);
  std::vector<MapLevel*> buttons = LevelsMap::GetMapLevels();
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    // The preview ignores stored progress, of which this game has none: the button at index 5,
    // level 6, shows 5 % 4 = 1 star.
    const int shown = static_cast<int>(i % 4);  // 0, 1, 2, 3, 0, ...
    EXPECT_TRUE(buttons[i]->StarsHoster->activeSelf());
    EXPECT_EQ(buttons[i]->Star1->activeSelf(), shown > 0);
    EXPECT_EQ(buttons[i]->Star2->activeSelf(), shown > 1);
    EXPECT_EQ(buttons[i]->Star3->activeSelf(), shown > 2);
  }
  EXPECT_TRUE(LevelsMap::IsStarsEnabled());
  Map().SetStarsEnabled(false);
  EXPECT_FALSE(LevelsMap::IsStarsEnabled());
  for (MapLevel* b : buttons) EXPECT_FALSE(b->StarsHoster->activeSelf());
  Map().SetStarsType(level::StarsType::Separated);
  // The stars were switched off just before, so choosing Separated turns their holder on by
  // itself, and Solid turns it off again.
  for (MapLevel* b : buttons) EXPECT_TRUE(b->StarsHoster->activeSelf());
  Map().SetStarsType(level::StarsType::Solid);
  EXPECT_EQ(Map().StarsType, level::StarsType::Solid);
  for (MapLevel* b : buttons) EXPECT_FALSE(b->StarsHoster->activeSelf());
}

TEST(MapCamera, ItsViewStaysInsideTheMap) {
  harness::GameHarness game;
  MapCamera& cam = *Map().MapCamera;
  // Half the height of the view; w below is half its width, from the shape of the screen.
  const float h = MapCam().orthographicSize;
  const engine::Screen& screen = engine::Screen::Of(game.world());
  const float w = h * static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  const MapBounds b = cam.Bounds;
  // The camera's centre has to stay half a view away from each edge. With a map extent of 10 and a
  // half view of 4, for example, it may move 6 to either side of the map's centre.
  const float left = b.center.x - b.extents.x + w, right = b.center.x + b.extents.x - w;
  const float bottom = b.center.y - b.extents.y + h, top = b.center.y + b.extents.y - h;
  ASSERT_LT(left, right);
  ASSERT_LT(bottom, top);
  struct Case {
    Vec3 asked, got;
  };
  // In turn: a position inside is left alone, both axes are held at the low corner, both at the
  // high corner, and y alone is held. The depth passes through unchanged, as the -3 shows.
  const Case cases[] = {{{0, b.center.y, -10}, {0, b.center.y, -10}},
                        {{-50, -50, -10}, {left, bottom, -10}},
                        {{50, 50, -3}, {right, top, -3}},
                        {{0, top + 0.5f, -10}, {0, top, -10}}};
  for (const Case& c : cases) {
    const Vec3 p = cam.ApplyBounds(c.asked);
    EXPECT_FLOAT_EQ(p.x, c.got.x);
    EXPECT_FLOAT_EQ(p.y, c.got.y);
    EXPECT_FLOAT_EQ(p.z, c.got.z);
  }
  // A map narrower than the view: the upper limit wins.
  cam.Bounds = {{0, 0}, {w / 2, b.extents.y}};
  // Here the lower limit is w / 2 and the upper one is -w / 2, so they have crossed. The request
  // of -9 ends at -w / 2, the upper limit.
  EXPECT_FLOAT_EQ(cam.ApplyBounds({-9, 0, 0}).x, w / 2 - w);

  // Dragging far down the screen pulls the map up until its bottom edge, and no further.
  cam.Bounds = b;
  const Vec2 start{40, 700};
  game.PointerDown(start);
  // Twenty moves of 60 pixels ask for more travel than the bounds allow.
  for (int i = 1; i <= 20; ++i) game.PointerMove({40, 700 + 60.0f * i});
  game.PointerUp({40, 1900});
  // Leaves time for any glide after the release, which must not carry the camera past the edge
  // either.
  game.StepSeconds(1);
  EXPECT_FLOAT_EQ(cam.transform().localPosition->y, bottom);
}

TEST(MapCamera, AFlickGlidesOnAgainstTheLastStepAndSlowsDown) {
  harness::GameHarness game;
  MapCamera& cam = *Map().MapCamera;
  // Starts in the middle of the map, so that the bounds do not cut the glide short.
  cam.SetPosition({0, cam.Bounds.center.y, -10});
  const float y0 = cam.transform().localPosition->y;
  game.PointerDown({40, 500});
  game.PointerMove({40, 530});  // the finger moves 30 pixels up
  const float dragged = cam.transform().localPosition->y;
  EXPECT_LT(dragged, y0) << "the map follows the finger: the camera goes down";
  game.PointerUp({40, 530});
  EXPECT_FLOAT_EQ(cam.transform().localPosition->y, dragged) << "the release frame stands still";
  const float dt = 1.0f / 60.0f;
  game.Step();
  const float first = dragged - cam.transform().localPosition->y;
  // The first glide step is 1 less 10 * 1/60, about 0.833 units, and it continues in the direction
  // of the drag.
  EXPECT_NEAR(first, 1 - 10 * dt, 1e-4f);
  float previous = first;
  for (int i = 0; i < 5; ++i) {
    const float before = cam.transform().localPosition->y;
    game.Step();
    const float step = before - cam.transform().localPosition->y;
    EXPECT_GT(step, 0);
    // Each step is compared with the one before it: the glide must keep moving the same way and
    // keep getting shorter.
    EXPECT_LT(step, previous);
    previous = step;
  }
}

}  // namespace
}  // namespace gumdrop::map
