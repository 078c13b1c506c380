#include "core/LevelManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ads/AdsPlaceholder.h"
#include "ai/AI.h"
#include "core/ItemChanger.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "field/FieldBoard.h"
#include "field/FieldGoals.h"
#include "gui/BoostIcon.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/EventSystem.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/World.h"
#include "items/ColorGenerator.h"
#include "items/ItemBehaviour.h"
#include "level/CrosssceneData.h"
#include "level/GoalReports.h"
#include "level/LoadingManager.h"
#include "matching/Combine.h"
#include "matching/CombineManager.h"
#include "matching/ItemGroups.h"
#include "pool/ObjectPooler.h"
#include "purse/InitScript.h"
#include "system/AdditionalSettings.h"
#include "system/DebugSettings.h"
#include "system/SoundBase.h"
#include "targets/GoalMaker.h"
#include "targets/Target.h"

namespace gumdrop::core {

using engine::Settings;
using engine::Vec2;
using engine::Vec3;
using level::GameState;
using level::ItemsTypes;
using level::SquareTypes;

namespace {
constexpr float kFieldSpacing = 15.0f;  // fields of a level stand side by side
constexpr float kFieldX0 = -0.9f;
constexpr float kFieldZ = -10.0f;
constexpr float kCameraSpeed = 10.0f;  // world units per second between fields
constexpr float kMapCameraSize = 5.3f;
constexpr float kLevelCameraSize = 4.0f;

field::FieldBoard* FieldOf(const engine::Ref<field::FieldBoard>& r) {
  return r.get();
}
}  // namespace

LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;

// A clone starts its own level: nothing of a running level is copied.
LevelManager::LevelManager(const LevelManager& o)
    : LevelState(o),
      ChocoSpreadRegistry(),
      FieldBoardTemplate(o.FieldBoardTemplate),
      FieldsParent(o.FieldsParent),
      Level(o.Level),
      LevelsMap(o.LevelsMap),
      MapCamera(o.MapCamera),
      orientationGameCameraHandle(o.orientationGameCameraHandle),
      FailedWord(o.FailedWord) {}

// --- life cycle ---

void LevelManager::Awake() {
  THIS = this;
  LevelState::THIS = this;
  testByPlay = false;
  // This World's level records build their goals from the goal classes.
  targets::ConnectGoalMaking();
  // Destroyed items count for the goals of the level in play.
  level::GoalReports::CheckItems = [](const std::vector<items::Item*>& items) {
    level::LevelState* lm = level::LevelState::THIS;
    if (!lm || !lm->levelData) return;
    if (targets::Target* goals = lm->levelData->GetTargetObject()) goals->CheckItems(items);
  };
  if (!emptyBoostIcon) {
    engine::SceneObject* none = gameObject()->world()->CreateObject("EmptyBoostIcon", gameObject());
    emptyBoostIcon = none->AddComponent<gui::BoostIcon>();  // type None
  }
}

void LevelManager::OnDestroy() {
  InputHandler::OnDown -= downToken_;
  InputHandler::OnUp -= upToken_;
  InputHandler::OnDownRight -= downRightToken_;
  if (THIS == this) THIS = nullptr;
  if (LevelState::THIS == this) {
    LevelState::THIS = nullptr;
    level::GoalReports::CheckItems = nullptr;
    DisconnectGoals();
  }
}

void LevelManager::Start() {
  inputHandler = gameObject()->GetComponent<InputHandler>();
  if (!inputHandler) inputHandler = gameObject()->AddComponent<InputHandler>();
  engine::Ref<LevelManager> self(this);
  downToken_ = InputHandler::OnDown += [self](Vec2 pos) {
    if (LevelManager* lm = self.get()) lm->MouseDown(pos);
  };
  upToken_ = InputHandler::OnUp += [self](Vec2 pos) {
    if (LevelManager* lm = self.get()) lm->MouseUp(pos);
  };
  downRightToken_ = InputHandler::OnDownRight += [self](Vec2 pos) {
    if (LevelManager* lm = self.get()) lm->MouseDownRight(pos);
  };
  DebugSettings = engine::Resources::Load<system::DebugSettings>(system::DebugSettings::kPath);
  AdditionalSettings =
      engine::Resources::Load<system::AdditionalSettings>(system::AdditionalSettings::kPath);
  engine::Tweens::KillAll();
  SetGameStatus(GameState::Map);
  if (auto reward = engine::Resources::Load<system::WinReward>(system::WinReward::kPath))
    winRewardAmount = reward->winRewardAmount;
}

void LevelManager::Update() {
  HandleHotKeys();
  // Game speed: the items' speed while playing, the interface's otherwise.
  float scale = 1;
  if (DebugSettings)
    scale = GameStatus == GameState::Playing ? DebugSettings->TimeScaleItems
                                             : DebugSettings->TimeScaleUI;
  gameObject()->world()->clock.timeScale = scale;
}

void LevelManager::HandleHotKeys() {
  if (!DebugSettings || !DebugSettings->enableHotkeys) return;
  auto& input = gameObject()->world()->Service<engine::Input>();
  auto down = [&](int code) {
    return code != 0 && input.GetKeyDown(static_cast<engine::KeyCode>(code));
  };
  if (down(DebugSettings->Regen)) NoMatches();
  if (down(DebugSettings->Win)) {
    stars = stars > 1 ? stars : 1;
    SetGameStatus(GameState::PreWinAnimations);
  }
  if (down(DebugSettings->Lose) && levelData) levelData->limit = 1;
  if (down(DebugSettings->Restart)) {
    if (purse::InitScript::Instance) purse::InitScript::Instance->AddLife(1);
    RestartLevel();
  }
  if (down(DebugSettings->SubSwitch)) SetGameStatus(GameState::ChangeSubLevel);
  if (DebugSettings->Back != 0 &&
      input.GetKeyUp(static_cast<engine::KeyCode>(DebugSettings->Back))) {
    if (GameStatus == GameState::Map) {
      gameObject()->world()->RequestQuit();
    } else if (GameStatus == GameState::Playing || GameStatus == GameState::Tutorial) {
      gui::MenuReference::ShowByPath("CanvasGlobal/MenuPause");
    }
  }
}

bool LevelManager::OnMessage(std::string_view method, const std::string&) {
  if (method == "OnApplicationPause") return true;
  return false;
}

// --- state machine ---

void LevelManager::SetGameStatus(GameState state) {
  GameStatus = state;
  if (stateObserver) stateObserver(state);
  EnterState(state);
}

bool LevelManager::RestartMarkerExists() const {
  return gameObject()->world()->FindObjectOfType<core::RestartLevel>(true) != nullptr;
}

void LevelManager::EnterState(GameState state) {
  engine::World& world = *gameObject()->world();
  switch (state) {
    case GameState::Map: {
      core::RestartLevel* marker = world.FindObjectOfType<core::RestartLevel>(true);
      if (Settings::GetInt("OpenLevelTest", 0) < 1 || marker) {
        EnableMap(true);
        OnMapState.Raise();
      } else {
        SetGameStatus(GameState::PrepareGame);
        // A level that could not be opened has already shown the map, in full.
        if (GameStatus == GameState::Map) break;
        if (!testByPlay) Settings::SetInt("OpenLevelTest", 0);
        Settings::SaveOrWarn("the end of the test level run (OpenLevelTest)");
      }
      // The marker speaks for one map entry only.
      if (marker) world.Destroy(marker->gameObject());
      purse::InitScript* wallet = purse::InitScript::Instance;
      int every = wallet ? wallet->ShowRateEvery : 0;
      if (level::CrosssceneData::passLevelCounter >= 1 && every >= 1 &&
          level::CrosssceneData::passLevelCounter % every == 0 && Settings::GetInt("Rated", 0) == 0)
        wallet->ShowRate();
      break;
    }
    case GameState::PrepareGame:
      // A level whose file can't be read is not started: the player is told and is back on
      // the map.
      if (!CheckLevelOpens()) break;
      if (ai::AI::THIS) ai::AI::THIS->StartTask(ai::AI::THIS->CheckPossibleCombines());
      level::CrosssceneData::passLevelCounter += 1;
      PrepareGame();
      // What play may make for the first time later (effects, their animations) is read now,
      // not in the middle of a cascade.
      engine::Resources::PrefetchJson("Prefabs");
      engine::Resources::PrefetchJson("Animations");
      _colorGenerator = std::make_unique<items::ColorGenerator>();
      GenerateLevel(_colorGenerator.get());
      levelLoaded = true;
      OnLevelLoaded.Raise();
      break;
    case GameState::Tutorial:
      OnWaitForTutorial.Raise();
      break;
    case GameState::Playing:
      SleepFieldsAhead();
      if (ai::AI::THIS) ai::AI::THIS->StartTask(ai::AI::THIS->CheckPossibleCombines());
      break;
    case GameState::PreFailed:
      engine::Tweens::DelayedCall(1.0f, [] {
        if (!THIS || !THIS->FailedWord) return;
        // The word says which limit ran out.
        const bool timed = THIS->levelData && THIS->levelData->limitType == level::LIMIT::TIME;
        if (auto* label = THIS->FailedWord->GetComponent<engine::TextLabel>())
          label->text = timed ? "Out of time!" : "Out of moves!";
        THIS->FailedWord->SetActive(true);
      });
      engine::Tweens::DelayedCall(3.0f, [] { gui::MenuReference::Show("PreFailed", "SetFailed"); });
      break;
    case GameState::GameOver:
      gui::MenuReference::Show("MenuFailed");
      OnLose.Raise();
      ads::AdsPlaceholder::ShowInterstitialAd();
      break;
    case GameState::ChangeSubLevel:
      if (currentSubLevel != GetLastSubLevel()) ChangeSubLevel();
      break;
    case GameState::PreWinAnimations:
      StartTask(PreWinAnimationsCor());
      break;
    case GameState::Win:
      OnMenuComplete.Raise();
      gui::MenuReference::Show("MenuComplete");
      system::SoundBase::PlayFromList("complete",
                                      1);  // the second clip: the fanfare of a won level
      if (winRewardAmount >= 1 && purse::InitScript::Instance)
        purse::InitScript::Instance->ShowGemsReward(winRewardAmount);
      OnWin.Raise();
      ads::AdsPlaceholder::ShowInterstitialAd();
      break;
    case GameState::WaitForPopup: {
      StopTask(idleHintTask);
      idleHintTask = StartTask(IdleDirectionHint());
      if (engine::SceneObject* back = world.Find("CanvasBack"))
        gui::MenuReference::SetInput(back, false);
      OrientationGameCameraHandle* handle = orientationGameCameraHandle.get();
      field::FieldBoard* f = field();
      if (handle && f) {
        Vec3 p = f->transform().position();
        Vec2 off = handle->GetCenterOffset(f);
        StartTask(AnimateField({off.x + p.x, off.y + p.y, 0}, handle->GetCameraSize(f)));
      }
      break;
    }
    case GameState::BombFailed:
      engine::Tweens::DelayedCall(0.3f,
                                  [] { gui::MenuReference::Show("PreFailed", "SetBombFailed"); });
      break;
    case GameState::RegenLevel:
    case GameState::Pause:
    case GameState::WaitAfterClose:
    case GameState::BlockedGame:
      break;
  }
}

// --- level ---

void LevelManager::SetCurrentSubLevel(int value) {
  currentSubLevel = value;
  if (levelData) levelData->currentSublevelIndex = value - 1;
  // The field coming into play wakes before anything of it moves.
  if (field::FieldBoard* f = field()) SetFieldSleeping(*f, false);
}

void LevelManager::SetFieldSleeping(field::FieldBoard& f, bool sleeping) {
  for (items::Item* item : f.GetItems())
    if (item && item->gameObject()) item->gameObject()->SetSleeping(sleeping);
}

void LevelManager::SleepFieldsAhead() {
  // The fields still to come have had no turn: their candies lie still, nothing reaches them and
  // nothing of theirs moves until their field comes into play, so they sleep till then. A field
  // already played stays awake: its last cascade may still be settling.
  for (size_t i = static_cast<size_t>(std::max(currentSubLevel, 0)); i < fieldBoards.size(); ++i)
    if (field::FieldBoard* f = fieldBoards[i].get()) SetFieldSleeping(*f, true);
}

field::FieldBoard* LevelManager::field() const {
  if (fieldBoards.empty()) return nullptr;
  int i = currentSubLevel - 1;
  if (i < 0 || i >= static_cast<int>(fieldBoards.size())) return nullptr;
  return FieldOf(fieldBoards[static_cast<size_t>(i)]);
}

blocks::IFieldBoard* LevelManager::fieldBoard() const {
  return field();
}

std::vector<std::shared_ptr<items::IItemGroup>> LevelManager::MatchesAround(items::Item& item) {
  return matching::GroupsAround(item);
}

int LevelManager::ChosenLevel() {
  const int n = Settings::GetInt("OpenLevel", 0);
  return n == 0 ? 1 : n;
}

void LevelManager::LoadLevel() {
  currentLevel = ChosenLevel();
  LoadLevel(currentLevel);
}

void LevelManager::LoadLevel(int n) {
  levelLoaded = false;
  levelLoadError.clear();
  levelData = level::LoadingManager::LoadForPlay(n, &levelLoadError);
  if (!levelData) return;  // LoadForPlay has logged which file was missing or broken
  if (GameStatus == GameState::Map) return;  // the start menu only needs the description
  engine::World& world = *gameObject()->world();
  for (const level::FieldData& fd : levelData->fields) {
    engine::SceneObject* obj = FieldBoardTemplate ? world.Instantiate(FieldBoardTemplate.get())
                                                  : world.CreateObject("FieldBoard");
    field::FieldBoard* fb = obj->GetComponent<field::FieldBoard>();
    if (!fb) fb = obj->AddComponent<field::FieldBoard>();
    fb->fieldData = fd;
    fb->squaresArray.assign(static_cast<size_t>(std::max(0, fd.maxRows * fd.maxCols)), {});
    fieldBoards.emplace_back(fb);
  }
}

bool LevelManager::CheckLevelOpens() {
  const int n = ChosenLevel();
  std::string why;
  std::shared_ptr<level::LevelData> data = level::LoadingManager::LoadForPlay(n, &why);
  if (data) {
    currentLevel = n;
    levelData = std::move(data);
    levelLoadError.clear();
    return true;
  }
  levelLoadError = why;
  ShowLevelError(n, why);
  if (GameStatus != GameState::Map) {
    // Nothing of the level was built. The request to open it is answered (or the map would
    // try again at once), and the map comes back.
    Settings::SetInt("OpenLevelTest", 0);
    Settings::SaveOrWarn("the test level to open (OpenLevelTest)");
    SetGameStatus(GameState::Map);
  }
  return false;
}

namespace {

// Breaks a text into lines of at most `width` characters, at spaces where it can and inside a
// long word (a file path) where it must.
std::string Wrap(const std::string& text, size_t width) {
  std::string out, line;
  auto flush = [&] {
    if (line.empty()) return;
    if (!out.empty()) out += '\n';
    out += line;
    line.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? text.size() : end + 1;
    while (word.size() > width) {
      flush();
      out += (out.empty() ? "" : "\n") + word.substr(0, width);
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) flush();
    line += (line.empty() ? "" : " ") + word;
  }
  flush();
  return out;
}

}  // namespace

void LevelManager::ShowLevelError(int n, const std::string& why) {
  // "Levels/Level_7.json: levelData.limit: ..." reads as the file, then what is wrong in it.
  std::string file = why, problem;
  if (size_t colon = why.find(": "); colon != std::string::npos) {
    file = why.substr(0, colon);
    problem = why.substr(colon + 2);
    if (problem.rfind("(root): ", 0) == 0) problem.erase(0, 8);
  }
  constexpr size_t kWidth = 34;
  std::string text = "Level " + std::to_string(n) + " can't be opened.\n\n" + Wrap(file, kWidth);
  if (!problem.empty()) text += "\n" + Wrap(problem, kWidth);
  gui::Menu* menu = gui::MenuReference::Find(kLevelErrorMenu);
  engine::SceneObject* message = menu ? menu->gameObject()->Find("Message") : nullptr;
  auto* label = message ? message->GetComponent<engine::TextLabel>() : nullptr;
  if (!label) {
    engine::Log::Warning("Level", "no " + std::string(kLevelErrorMenu) +
                                      " with a Message to tell the player: " + text);
    return;
  }
  label->text = text;
  menu->Show();
}

void LevelManager::PrepareGame() {
  SetActivatedBoost(nullptr);  // not in play: nothing is spent
  Score = 0;
  stars = 0;
  moveID = 0;
  skipWin = false;
  noTip = false;
  items::ItemBehaviour::finishBonusCounter = 0;
  fieldBoards.clear();
  gameObject()->transform().Translate({0, -1000, 0});  // out of sight while the field builds
  thrivingBlockDestroyed = false;
  EnableMap(false);
  LoadLevel();
  SetCurrentSubLevel(1);
  // The booster bar offers extra moves in a move-limited level and extra time in a timed one.
  const bool timed = levelData && levelData->limitType == level::LIMIT::TIME;
  for (auto& b : InGameBoosts) {
    gui::BoostIcon* icon = b.get();
    if (!icon) continue;
    if (icon->type == level::BoostType::ExtraMoves) icon->gameObject()->SetActive(!timed);
    if (icon->type == level::BoostType::ExtraTime) icon->gameObject()->SetActive(timed);
  }
  OnEnterGame.Raise();
}

void LevelManager::GenerateLevel(items::ColorGenerator* colorGenerator) {
  for (size_t i = 0; i < fieldBoards.size(); ++i) {
    field::FieldBoard* f = fieldBoards[i].get();
    if (!f) continue;
    if (FieldsParent) f->transform().SetParent(&FieldsParent->transform(), false);
    f->transform().SetPosition({kFieldSpacing * static_cast<float>(i) + kFieldX0, 0, kFieldZ});
    f->CreateField(colorGenerator);
  }
  // The goals count what the new fields show from now on.
  ConnectGoals();
  if (levelData) {
    auto& goals = levelData->TargetCounters;
    goals.erase(std::remove_if(goals.begin(), goals.end(),
                               [](const std::shared_ptr<level::IGoalCounter>& g) {
                                 return g &&
                                        g->targetLevel.setCount == level::SetCount::FromLevel &&
                                        g->GetCountForSquares(false) == 0;
                               }),
                goals.end());
  }
  if (orientationGameCameraHandle && !fieldBoards.empty() && fieldBoards.back()) {
    Vec3 last = fieldBoards.back()->transform().position();
    Vec2 off = orientationGameCameraHandle->fieldOffset;
    gameObject()->transform().SetPosition({last.x + 10 - off.x, last.y - off.y, -10});
  }
  SetPreBoosts();
}

int* LevelManager::PreBoostCounter(level::BoostType type) {
  switch (type) {
    case level::BoostType::Packages:
      return &BoostPackage;
    case level::BoostType::Stripes:
      return &BoostStriped;
    case level::BoostType::MulticolorCandy:
      return &BoostColorfullBomb;
    case level::BoostType::Marmalade:
      return &BoostMarmalade;
    default:
      return nullptr;
  }
}

void LevelManager::SetPreBoosts() {
  struct Pre {
    level::BoostType boost;
    ItemsTypes kind;  // NONE: a striped kind drawn per item
  };
  const Pre order[] = {{level::BoostType::Packages, ItemsTypes::PACKAGE},
                       {level::BoostType::MulticolorCandy, ItemsTypes::MULTICOLOR},
                       {level::BoostType::Stripes, ItemsTypes::NONE},
                       {level::BoostType::Marmalade, ItemsTypes::MARMALADE}};
  for (const Pre& p : order) {
    int* counter = PreBoostCounter(p.boost);
    if (*counter <= 0) continue;
    if (purse::InitScript::Instance) purse::InitScript::Instance->SpendBoost(p.boost);
    if (field::FieldBoard* f = field()) {
      for (items::Item* item : f->GetRandomItems(*counter)) {
        ItemsTypes kind = p.kind == ItemsTypes::NONE
                              ? static_cast<ItemsTypes>(engine::Random::Shared().Range(4, 6))
                              : p.kind;
        item->SetNextType(kind);
        item->ChangeType(nullptr, true, false);
      }
    }
    *counter = 0;  // applied once per level, even after a regeneration
  }
}

void LevelManager::ChangeSubLevel() {
  SetCurrentSubLevel(currentSubLevel + 1);
  field::FieldBoard* f = field();
  OrientationGameCameraHandle* handle = orientationGameCameraHandle.get();
  if (!f || !handle) return;
  Vec3 p = f->transform().position();
  Vec2 off = handle->GetCenterOffset(f);
  StartTask(AnimateField({off.x + p.x, off.y + p.y, 0}, handle->GetCameraSize(f)));
}

engine::Task LevelManager::AnimateField(Vec3 destination, float cameraSize) {
  if (animStarted) co_return;  // one camera move at a time
  animStarted = true;
  engine::World& world = *gameObject()->world();
  engine::Transform& t = gameObject()->transform();
  Vec3 from = t.localPosition;
  float distance = Vec2::Distance(from.xy(), destination.xy());
  double start = world.clock.time;
  auto elapsed = [&] { return static_cast<float>(world.clock.time - start); };
  engine::Camera* cam = gameObject()->GetComponent<engine::Camera>();
  while (elapsed() * kCameraSpeed < distance) {
    float duration = distance / kCameraSpeed;
    float x = duration > 0 ? engine::Lerp(from.x, destination.x,
                                          std::clamp(elapsed() / duration, 0.0f, 1.0f))
                           : destination.x;
    t.localPosition = {x, t.localPosition->y, 0};
    if (cam) {
      float k = std::clamp(world.clock.deltaTime * 5.0f, 0.0f, 1.0f);
      cam->orthographicSize += (cameraSize - cam->orthographicSize) * k;
    }
    co_await engine::FixedStep{};
  }
  if (cam) cam->orthographicSize = cameraSize;
  t.SetPosition(destination);
  co_await engine::Seconds(0.5f);
  animStarted = false;
  GameStart();
}

void LevelManager::GameStart() {
  if (currentSubLevel == 1) {
    gui::MenuReference::Show("PrePlay");
  } else {
    OnSublevelChanged.Raise();
    // Play goes on on the new field unless the level ended meanwhile: a bomb that went off in
    // the judgement that changed the field keeps its continue offer up.
    if (GameStatus == GameState::ChangeSubLevel) SetGameStatus(GameState::Playing);
  }
}

void LevelManager::EnableMap(bool enable) {
  engine::World& world = *gameObject()->world();
  engine::Camera* main = engine::Camera::main();
  if (!main) return;
  main->orthographicSize = kMapCameraSize;
  engine::Camera* mapCam = MapCamera ? MapCamera->GetComponent<engine::Camera>() : nullptr;
  if (enable) {
    if (MapCamera) {
      Vec3 own = gameObject()->transform().position();
      Vec3 mp = MapCamera->transform().position();
      MapCamera->transform().SetPosition({0, own.y, mp.z});
    }
    if (!RestartMarkerExists() && DebugSettings && DebugSettings->AI &&
        DebugSettings->testLevel > 0) {
      Settings::SetInt("OpenLevel", DebugSettings->testLevel);
      Settings::SaveOrWarn("the test level to open (OpenLevel)");
      RestartLevel();
    }
    // (The map has no path, so no level numbers are placed along it.)
  } else {
    if (engine::Camera* own = gameObject()->GetComponent<engine::Camera>())
      own->orthographicSize = kLevelCameraSize;
    // (No server time is read, so InitScript::DateOfExit keeps what it held.)
    gui::MenuReference::SetInput(world.Find("Canvas"), false);
    gui::MenuReference::SetInput(world.Find("Canvas"), true);
  }
  if (mapCam) mapCam->SetEnabled(enable);
  if (LevelsMap) LevelsMap->SetActive(enable);
  if (Level) Level->SetActive(!enable);
  if (!enable) {
    Vec2 off = orientationGameCameraHandle ? orientationGameCameraHandle->fieldOffset : Vec2{};
    main->transform().SetPosition({-off.x, -off.y, -10});
  }
  if (enable) {
    DisconnectGoals();
    ReturnLevelToPool();
  }
  for (auto& f : fieldBoards)
    if (f) world.Destroy(f->gameObject());
}

void LevelManager::ReturnLevelToPool() {
  // The fields go, and with them every candy and effect the level took from the pool: the map
  // shows none of them, and the next level starts from a pool with everything free.
  pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get();
  if (!pool) return;
  // Each candy first lets go of its square and whatever marker it carries, as a destroyed one
  // does; then everything still out goes back.
  for (items::Item* it : gameObject()->world()->FindObjectsOfType<items::Item>(false))
    it->OnDestroyItem(it);
  for (const auto& ref : pool->pooledObjects)
    if (pool::PoolBehaviour* p = ref.get(); p && p->gameObject()->activeSelf())
      pool->PutBack(p->gameObject());
  items::Item::usedItem.Reset();
  items::Item::usedItemSecond.Reset();
  lastDraggedItem.Reset();
  lastSwitchedItem.Reset();
  lastTouchedItem.Reset();
}

void LevelManager::MenuPlayEvent() {
  OnMenuPlay.Raise();
}

void LevelManager::RestartLevel() {
  engine::World& world = *gameObject()->world();
  engine::SceneObject* marker = world.CreateObject("RestartLevel");
  marker->AddComponent<core::RestartLevel>();
  marker->dontDestroyOnLoad = true;
  world.LoadScene(world.ActiveSceneName());
}

void LevelManager::delayedCall(float seconds, std::function<void()> callback) {
  StartTask(DelayedCallTask(seconds, std::move(callback)));
}

engine::Task LevelManager::DelayedCallTask(float seconds, std::function<void()> callback) {
  co_await engine::Seconds(seconds);
  if (callback) callback();
}

matching::CombineManager& LevelManager::GetCombineManager() {
  if (!combineManager) combineManager = std::make_shared<matching::CombineManager>();
  return *combineManager;
}

}  // namespace gumdrop::core
