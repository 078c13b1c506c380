/*
 * Builds a game inside its own World and plays it from test code. The constructor prepares
 * settings, seed, clock and listeners, loads the first scene and steps until the controller
 * exists. After that, game time moves only through Step, which the waiting, pointer and level
 * helpers all reach in the end. Methods open a World::Scope on world_ before they touch the static
 * game and engine members, and nest freely because callees open their own. Event and state
 * callbacks write into two logs owned by the harness, so these have to outlive the World.
 */
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "blocks/Square.h"
#include "core/GameScenes.h"
#include "field/FieldBoard.h"
#include "gui/BoostIcon.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/MemorySettingsBackend.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/UIElement.h"
#include "items/DestroyingPipeline.h"
#include "items/Item.h"
#include "level/CrosssceneData.h"
#include "pool/ObjectPooler.h"
#include "purse/InitScript.h"
#include "purse/ServerTime.h"

#ifndef GUMDROP_TEST_DATA_DIR
#define GUMDROP_TEST_DATA_DIR "data"
#endif

namespace gumdrop::harness {

using level::GameState;

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) {
  world_ = std::make_unique<engine::World>();
  // The scope is opened before the first static call, so that the data root, settings store, seed
  // and clock below are all set with this World entered.
  engine::World::Scope in(*world_);
  engine::Resources::SetDataRoot(
      options.dataRoot.empty() ? std::filesystem::path(GUMDROP_TEST_DATA_DIR) : options.dataRoot);
  EXPECT_TRUE(engine::Settings::SetStore(
      std::make_unique<engine::SettingsStore>(std::make_unique<engine::MemorySettingsBackend>())));
  engine::Random::Shared().Seed(options.seed);
  // Runs once the store is in place and before any scene loads, so start-up code already finds
  // these values.
  if (options.presetSettings) options.presetSettings();
  // A game under test never reaches the network: its time source falls back to the device clock,
  // which stands still at a fixed date unless the test moves it.
  purse::ServerTime::reachability = engine::NetworkReachability::NotReachable;
  if (options.deviceTime) deviceTime_ = *options.deviceTime;
  // The lambda reads deviceTime_ at each call, so SetDeviceTime and AdvanceDeviceTime take effect
  // at once. It holds this, one reason the harness must not be copied.
  purse::ServerTime::deviceClock = [this] { return deviceTime_; };
  core::RegisterGameTypes();
  core::RegisterGameScenes(*world_);
  ListenToEvents();
  // Set before the first scene loads; otherwise the states stored during loading would be absent
  // from StateLog.
  core::LevelManager::stateObserver = [this](GameState s) { states_.push_back(s); };
  world_->LoadSceneImmediate("main");
  // "main" goes on to "game" at the end of its first frame; the controller enters Map on its
  // first frame there.
  StepUntil(
      [this] {
        // The null check comes first because the controller may not exist in the early frames. The
        // scene name alone is not enough: the frame count leaves time for the controller's own
        // first frame.
        return levelManager() != nullptr && world_->ActiveSceneName() == "game" &&
               world_->clock.frameCount >= 3;
      },
      30);
}

// Everything the game had (its settings store, listeners, single instances) goes with its World,
// which goes first: its teardown may still raise events into the logs below.
GameHarness::~GameHarness() {
  // Members are destroyed in reverse order of declaration, which would take events_ and states_
  // before world_. The explicit reset turns that round.
  world_.reset();
}

void GameHarness::ListenToEvents() {
  engine::World::Scope thisGame(*world_);
  using core::LevelManager;
  struct Named {
    level::WorldEvents<>* event;
    const char* name;
  };
  // Pairs each event with the text it leaves in the log. An event missing from this table is never
  // recorded, so a new controller event needs a row here.
  const Named all[] = {{&LevelManager::OnMapState, "OnMapState"},
                       {&LevelManager::OnEnterGame, "OnEnterGame"},
                       {&LevelManager::OnLevelLoaded, "OnLevelLoaded"},
                       {&LevelManager::OnWaitForTutorial, "OnWaitForTutorial"},
                       {&LevelManager::OnMenuPlay, "OnMenuPlay"},
                       {&LevelManager::OnSublevelChanged, "OnSublevelChanged"},
                       {&LevelManager::OnMenuComplete, "OnMenuComplete"},
                       {&LevelManager::OnStartPlay, "OnStartPlay"},
                       {&LevelManager::OnWin, "OnWin"},
                       {&LevelManager::OnLose, "OnLose"},
                       {&LevelManager::OnTurnEnd, "OnTurnEnd"},
                       {&LevelManager::OnCombo, "OnCombo"},
                       {&LevelManager::OnMove, "OnMove"}};
  for (const Named& n : all) {
    std::string name = n.name;
    // The name is captured by value, since the subscription outlives this loop. An event raised
    // twice leaves two entries.
    n.event->Subscribe([this, name] { events_.push_back(name); });
  }
}

core::LevelManager* GameHarness::levelManager() const {
  engine::World::Scope in(*world_);
  return core::LevelManager::THIS;
}

GameState GameHarness::state() const {
  engine::World::Scope thisGame(*world_);
  // With no controller in the scene the answer is Map, so a wait for Map also ends when there is
  // no controller.
  return levelManager() ? levelManager()->gameStatus() : GameState::Map;
}

void GameHarness::Step(int frames) {
  engine::World::Scope thisGame(*world_);
  for (int i = 0; i < frames; ++i) {
    // The time step is fixed rather than measured, so a run does not depend on the speed of the
    // machine. A count of zero or less steps nothing.
    world_->Step(1.0f / 60.0f);
  }
}

// The condition is tested before each step and once more after the last: with maxFrames 30 there
// are up to 30 steps and 31 tests. A condition that already holds costs no frame.
bool GameHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  engine::World::Scope thisGame(*world_);
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

bool GameHarness::StepUntilState(GameState s, int maxFrames) {
  engine::World::Scope thisGame(*world_);
  if (StepUntil([&] { return state() == s; }, maxFrames)) return true;
  ADD_FAILURE() << "state " << level::EnumName(s) << " not reached in " << maxFrames
                << " frames; the state is " << level::EnumName(state());
  return false;
}

void GameHarness::StepSeconds(float seconds) {
  engine::World::Scope thisGame(*world_);
  // Rounds to the nearest whole frame: 0.01 s is 0.6 of a frame and steps one, 0.005 s is 0.3 and
  // steps none.
  int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  Step(frames);
}

void GameHarness::OpenLevelFromMap(int level) {
  engine::World::Scope thisGame(*world_);
  // LoadLevel takes no argument, so the level number has to be in the settings store before the
  // controller is called.
  engine::Settings::SetInt("OpenLevel", level);
  EXPECT_TRUE(engine::Settings::Save());
  core::LevelManager* lm = levelManager();
  if (!lm) {
    ADD_FAILURE() << "no level controller in the scene";
    return;
  }
  lm->MenuPlayEvent();
  lm->LoadLevel();
  gui::MenuReference::Show("MenuPlay");
}

// Fails without clicking unless the menu is active along with its parents and the named object
// carries a Button that is interactable. It does not step, so whatever the click leaves to later
// frames still needs a Step.
bool GameHarness::Press(std::string_view menu, const char* button) {
  engine::World::Scope thisGame(*world_);
  gui::Menu* m = gui::MenuReference::Find(menu);
  if (!m || !m->gameObject()->activeInHierarchy()) return false;
  engine::SceneObject* b = m->gameObject()->Find(button);
  auto* btn = b ? b->GetComponent<engine::Button>() : nullptr;
  if (!btn || !btn->IsInteractable()) return false;
  btn->Click();
  return true;
}

bool GameHarness::PressPlay(std::string_view menu) {
  engine::World::Scope thisGame(*world_);
  return Press(menu, "Play");
}

bool GameHarness::PlayLevel(int level, int maxFrames) {
  engine::World::Scope thisGame(*world_);
  // Lives are filled up first, so a test that plays many levels in one game does not depend on
  // what earlier ones used up.
  SetLives(5);
  OpenLevelFromMap(level);
  if (!PressPlay("MenuPlay")) {
    ADD_FAILURE() << "the start menu of level " << level << " is not showing";
    return false;
  }
  return StepUntilState(GameState::Playing, maxFrames);
}
bool GameHarness::PressClose(std::string_view menu) {
  engine::World::Scope thisGame(*world_);
  return Press(menu, "Close");
}

bool GameHarness::MenuShowing(std::string_view menu) const {
  engine::World::Scope thisGame(*world_);
  gui::Menu* m = gui::MenuReference::Find(menu);
  return m && m->gameObject()->activeInHierarchy();
}

int GameHarness::GetInt(const std::string& key, int fallback) const {
  engine::World::Scope thisGame(*world_);
  return engine::Settings::GetInt(key, fallback);
}

void GameHarness::SetInt(const std::string& key, int value) {
  engine::World::Scope thisGame(*world_);
  engine::Settings::SetInt(key, value);
  EXPECT_TRUE(engine::Settings::Save());
}

void GameHarness::SetLives(int lives) {
  engine::World::Scope thisGame(*world_);
  purse::InitScript::SetLife(lives);
}
int GameHarness::Lives() const {
  engine::World::Scope thisGame(*world_);
  return purse::InitScript::GetLife();
}

}  // namespace gumdrop::harness

namespace gumdrop::harness {

bool GameHarness::Swap(int col1, int row1, int col2, int row2) {
  engine::World::Scope thisGame(*world_);
  core::LevelManager* lm = levelManager();
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  if (!f || lm->gameStatus() != GameState::Playing || lm->DragBlocked() || lm->findMatchesStarted)
    return false;
  // The distances in columns and rows must add up to exactly 1: (2,3) to (3,3) passes, a diagonal
  // gives 2 and the same cell 0.
  if (std::abs(col1 - col2) + std::abs(row1 - row2) != 1) return false;
  blocks::Square* from = f->GetSquare(col1, row1);
  blocks::Square* to = f->GetSquare(col2, row2);
  items::Item* it = from ? from->item.get() : nullptr;
  if (!it || !to) return false;
  // The pointer moves from the item towards the neighbour; the drag step is handed previous
  // minus current position.
  const engine::Vec3 a = from->transform().position(), b = to->transform().position();
  // With the item at x = 0 and its neighbour at x = 1, delta.x is -0.5: half a square, with the
  // sign opposite to the movement.
  engine::Vec3 delta{(a.x - b.x) * 0.5f, (a.y - b.y) * 0.5f, 0};
  it->dragThis = true;
  auto [dragged, partner] = it->SwitchDirection(delta);
  items::Item::usedItem = dragged;
  items::Item::usedItemSecond = partner;
  // The release.
  it->dragThis = false;
  it->switchDirection = {};
  // No partner means the drag step found nothing to exchange with. The matches that follow a swap
  // need frames, so callers go on with StepUntilStill.
  return partner != nullptr;
}

// Goes from the controller's flags to the destroying pipeline and then to each item, and stops at
// the first sign of movement. Without a controller or a field nothing can move, so it counts as
// still.
bool GameHarness::FieldStill() const {
  engine::World::Scope thisGame(*world_);
  core::LevelManager* lm = levelManager();
  if (!lm) return true;
  if (lm->findMatchesStarted || lm->DragBlocked()) return false;
  if (items::DestroyingPipeline* p = items::DestroyingPipeline::THIS; p && p->Pending() > 0)
    return false;
  field::FieldBoard* f = lm->field();
  if (!f) return true;
  for (const items::Item* it : f->GetItems())
    if (it->falling || it->needFall || it->destroying || it->destroyNext || it->fallingID != 0)
      return false;
  return true;
}

bool GameHarness::StepUntilStill(int maxFrames) {
  engine::World::Scope thisGame(*world_);
  int still = 0;
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    // One moving frame sets the count back to zero, so a single quiet frame between two stages of
    // a cascade does not pass for the end of the turn. At least two frames are always stepped.
    still = FieldStill() ? still + 1 : 0;
    if (still >= 2) return true;
  }
  return false;
}

}  // namespace gumdrop::harness

namespace gumdrop::harness {

void GameHarness::PointerDown(engine::Vec2 pixel, int button) {
  engine::World::Scope thisGame(*world_);
  auto& in = world_->Service<engine::Input>();
  // The position goes in before the button, so the press lands on the new pixel and not on the
  // previous one.
  in.SetPointerPosition(pixel);
  in.PointerDown(button);
  Step();
}

void GameHarness::PointerMove(engine::Vec2 pixel) {
  engine::World::Scope thisGame(*world_);
  world_->Service<engine::Input>().SetPointerPosition(pixel);
  Step();
}

void GameHarness::PointerUp(engine::Vec2 pixel, int button) {
  engine::World::Scope thisGame(*world_);
  auto& in = world_->Service<engine::Input>();
  in.SetPointerPosition(pixel);
  in.PointerUp(button);
  Step();
}

engine::Vec2 GameHarness::ScreenPoint(engine::Vec3 world) const {
  engine::World::Scope thisGame(*world_);
  engine::Camera* cam = engine::Camera::main(*world_);
  if (!cam) return {};
  engine::Vec3 p = cam->WorldToScreenPoint(world);
  return {p.x, p.y};
}

engine::Vec2 GameHarness::CellPixel(int col, int row) const {
  engine::World::Scope thisGame(*world_);
  core::LevelManager* lm = levelManager();
  blocks::Square* sq = lm ? lm->GetSquare(col, row, true) : nullptr;
  // Without a controller or such a square the result is the zero point, so check the cell first if
  // that matters.
  return sq ? ScreenPoint(sq->transform().position()) : engine::Vec2{};
}

engine::Vec2 GameHarness::UiPixel(const engine::SceneObject& element) const {
  engine::World::Scope thisGame(*world_);
  auto* ui = element.GetComponent<engine::UIElement>();
  if (!ui) return {};
  engine::Rect r = ui->GetScreenRect();
  // A rect at x = 100 with width 40 gives 120.
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

bool GameHarness::DragByTouch(int col1, int row1, int col2, int row2) {
  engine::World::Scope thisGame(*world_);
  if (state() != GameState::Playing && state() != GameState::Tutorial) return false;
  // Both pixels are taken before the press, as the squares are at rest. With a at x = 100 and b at
  // x = 180 the pointer goes to 120, then 140, and is released at 140.
  const engine::Vec2 a = CellPixel(col1, row1), b = CellPixel(col2, row2);
  PointerDown(a);
  PointerMove(a + (b - a) * 0.25f);
  PointerMove(a + (b - a) * 0.5f);
  PointerUp(a + (b - a) * 0.5f);
  // True tells that the gesture was sent over four frames, not that two items changed places.
  return true;
}

bool GameHarness::LoseLevel() {
  core::LevelManager* lm = levelManager();
  if (!lm || !lm->levelData) {
    ADD_FAILURE() << "no level in play to lose";
    return false;
  }
  {
    engine::World::Scope thisGame(*world_);
    lm->levelData->limit = 0;
    // No frame is stepped between this call and the test of the state below, so the check has to
    // reach PreFailed at once.
    lm->CheckWinLose();
  }
  bool ok = true;
  if (state() != GameState::PreFailed) {
    ADD_FAILURE() << "an exhausted limit left the level in " << level::EnumName(state());
    ok = false;
  }
  // Each stage runs only while ok holds, so after a failure no later menu is waited for or
  // pressed.
  ok = ok && StepUntil([&] { return MenuShowing("PreFailed"); }, 400) && PressClose("PreFailed");
  // The game is over once the offer's banner has left.
  ok = ok && StepUntil([&] { return MenuShowing("MenuFailed"); }, 120);
  if (ok && !MenuShowing("MenuFailed")) {
    ADD_FAILURE() << "declining the continue offer shows no MenuFailed";
    ok = false;
  }
  ok = ok && PressClose("MenuFailed");
  if (ok && state() != GameState::Map) {
    ADD_FAILURE() << "closing MenuFailed left the game in " << level::EnumName(state());
    ok = false;
  }
  return ok;
}

void GameHarness::EmptyField() {
  engine::World::Scope thisGame(*world_);
  core::LevelManager* lm = levelManager();
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get();
  if (!f || !pool) {
    ADD_FAILURE() << "no field or no pool";
    return;
  }
  for (blocks::Square* sq : f->GetSquares())
    if (sq && sq->item) {
      // The item goes to the pool before the link is cleared, because the link is the way to its
      // object.
      pool->PutBack(sq->item->gameObject());
      sq->item = nullptr;
    }
}

items::Item* GameHarness::PlaceItem(std::string_view tag, int col, int row, int color) {
  engine::World::Scope thisGame(*world_);
  core::LevelManager* lm = levelManager();
  field::FieldBoard* f = lm ? lm->field() : nullptr;
  blocks::Square* sq = f ? f->GetSquare(col, row) : nullptr;
  pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get();
  if (!sq || !pool) {
    ADD_FAILURE() << "no square " << col << ", " << row << " or no pool";
    return nullptr;
  }
  if (sq->item) {
    // The old item is returned before a new one is requested. If the request then fails, the
    // square stays empty.
    pool->PutBack(sq->item->gameObject());
    sq->item = nullptr;
  }
  engine::SceneObject* o = pool->GetPooledObject(tag, nullptr);
  if (!o) {
    ADD_FAILURE() << "no free " << tag << " in the pool";
    return nullptr;
  }
  items::Item* it = o->GetComponent<items::Item>();
  // The item must know its square and field, and the square its item; both directions are linked
  // before the colour is set.
  it->square = sq;
  it->field = f;
  sq->SetItem(it);
  const engine::Vec3 p = sq->transform().position();
  o->transform().SetPosition({p.x, p.y, p.z - 0.2f});  // in front of its square
  // Zero is a real colour, so only negative values keep the item's own.
  if (color >= 0) it->SetColor(color);
  return it;
}

gui::BoostIcon* GameHarness::BoostButton(level::BoostType type) const {
  engine::World::Scope thisGame(*world_);
  // The in-game buttons win over the start menu's icon of the same type; empty entries in the list
  // are passed over.
  if (core::LevelManager* lm = levelManager())
    for (auto& b : lm->InGameBoosts)
      if (b && b->type == type) return b.get();
  if (gui::Menu* m = gui::MenuReference::Find("MenuPlay"))
    for (gui::BoostIcon* icon : m->gameObject()->GetComponentsInChildren<gui::BoostIcon>(true))
      if (icon->type == type) return icon;
  return nullptr;
}

}  // namespace gumdrop::harness
