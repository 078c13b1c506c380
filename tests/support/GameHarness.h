// A headless game for tests: a World with the game's scenes, a settings store in memory, the
// shipped data (or a folder of fixtures), and the calls a test needs to drive a level: open a
// level from the map, press menu buttons, step frames until a state is reached, read the
// settings store.
//
//   GameHarness game;                         // builds "main", which opens "game": state Map
//   game.SetLives(5);
//   game.OpenLevelFromMap(1);                 // the level's start menu is showing
//   game.PressPlay("MenuPlay");
//   ASSERT_TRUE(game.StepUntilState(GameState::Playing));
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "gumdrop/engine/World.h"
#include "level/Vocabulary.h"
#include "purse/DateText.h"

namespace gumdrop::gui {
class BoostIcon;
}
namespace gumdrop::items {
class Item;
}

namespace gumdrop::harness {

class GameHarness {
 public:
  struct Options {
    /// Data root; the shipped data/ when empty.
    std::filesystem::path dataRoot;
    uint32_t seed = 12345;
    /// Values the settings store holds before the game starts.
    std::function<void()> presetSettings;
    /// The device clock at the start (UTC); 2026-01-01 00:00:00 when not set.
    std::optional<purse::DateTime> deviceTime;
  };

  GameHarness();
  explicit GameHarness(Options options);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  engine::World& world() { return *world_; }
  core::LevelManager* levelManager() const;
  level::GameState state() const;

  /// Steps one frame of 1/60 s (or `frames` of them).
  void Step(int frames = 1);
  /// Steps until the controller is in `state`; false (with a test failure naming the state it
  /// was left in) when `maxFrames` pass first.
  bool StepUntilState(level::GameState state, int maxFrames = 1200);
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200);
  /// Steps game time by `seconds` at the fixed frame.
  void StepSeconds(float seconds);

  /// The player drags the item on (col1, row1) onto its neighbour (col2, row2) and lets go, as
  /// the touch handling does: one drag step of half a square towards the neighbour, then the
  /// release. False (with nothing changed) when there is no such item, the cells are not
  /// neighbours, the level is not being played or dragging is blocked.
  bool Swap(int col1, int row1, int col2, int row2);
  // The pointer, as the player's finger: each call feeds the engine's input at a screen pixel
  // (lower-left origin) and steps one frame.
  void PointerDown(engine::Vec2 pixel, int button = 0);
  void PointerMove(engine::Vec2 pixel);
  void PointerUp(engine::Vec2 pixel, int button = 0);
  /// Where a world position shows on the screen (the main camera).
  engine::Vec2 ScreenPoint(engine::Vec3 world) const;
  /// The screen pixel of a square of the current field.
  engine::Vec2 CellPixel(int col, int row) const;
  /// The centre of a piece of interface on the screen.
  engine::Vec2 UiPixel(const engine::SceneObject& element) const;
  /// A drag by the pointer from one square to its neighbour: press on the first, move half a
  /// square towards the second over two frames, let go. False when the level is not in play.
  bool DragByTouch(int col1, int row1, int col2, int row2);
  /// Puts a pooled item (by pool tag: "Item", "MULTICOLOR", ...) on a square of the current
  /// field in place of the one there, which goes back to the pool. The square's link is set
  /// directly, so an entry square does not start a refill. `color` -1 keeps the item's own.
  /// Null (with a test failure) when the pool has none free or there is no such square.
  items::Item* PlaceItem(std::string_view tag, int col, int row, int color = -1);
  /// Gives every item of the current field back to the pool. The squares' links are cleared
  /// directly, so the entry squares do not refill.
  void EmptyField();
  /// Loses the level in play as a player who declines the continue offer: the limit runs out,
  /// the offer and the failure window are closed, and the map comes back. False (with a test
  /// failure) when any step does not happen.
  bool LoseLevel();
  /// The booster bar's button of a kind, else the start menu's.
  gui::BoostIcon* BoostButton(level::BoostType type) const;

  /// Steps until the turn is over and the field is still: no pass running, dragging not
  /// blocked, nothing falling, being destroyed or waiting in the destroying pipeline, for two
  /// frames in a row. False when `maxFrames` pass first.
  bool StepUntilStill(int maxFrames = 3000);
  /// The field is still now (see StepUntilStill).
  bool FieldStill() const;

  /// What the map does when the player picks level n: "OpenLevel", the event, the description,
  /// and the level's start menu.
  void OpenLevelFromMap(int level);
  /// Clicks a menu's "Play" or "Close" button (the menu by name or scene path); false when the
  /// menu or its button is not showing.
  bool PressPlay(std::string_view menu);
  /// Gives the player lives, opens the level from the map, presses play and steps until the
  /// level is in play; false (with a test failure naming the state) when it never gets there.
  bool PlayLevel(int level, int maxFrames = 1200);
  bool PressClose(std::string_view menu);
  bool MenuShowing(std::string_view menu) const;

  // Settings store and purse.
  int GetInt(const std::string& key, int fallback = 0) const;
  void SetInt(const std::string& key, int value);
  void SetLives(int lives);
  int Lives() const;
  /// The device clock the game reads (UTC): a fixed date, moved only by the test.
  purse::DateTime deviceTime() const { return deviceTime_; }
  void SetDeviceTime(purse::DateTime t) { deviceTime_ = t; }
  void AdvanceDeviceTime(double seconds) {
    deviceTime_ += std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
  }

  /// Records, in order, every one of the controller's events raised from now on.
  const std::vector<std::string>& EventLog() const { return events_; }
  void ClearEventLog() {
    events_.clear();
    states_.clear();
  }
  /// Every state stored from the start, nested ones included, in order.
  const std::vector<level::GameState>& StateLog() const { return states_; }

 private:
  purse::DateTime deviceTime_ =
      purse::DateTime{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}};
  bool Press(std::string_view menu, const char* button);
  void ListenToEvents();

  std::unique_ptr<engine::World> world_;
  std::vector<std::string> events_;
  std::vector<level::GameState> states_;
};

}  // namespace gumdrop::harness
