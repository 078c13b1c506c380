#include "core/GameScenes.h"

#include <mutex>
#include <string>
#include <vector>

#include "ai/AI.h"
#include "ai/FieldMatches.h"
#include "ai/Register.h"
#include "blocks/ChocoSpawner.h"
#include "blocks/LayeredBlock.h"
#include "blocks/Register.h"
#include "blocks/Square.h"
#include "blocks/TeleportDirector.h"
#include "blocks/ThrivingBlock.h"
#include "core/BoostAnimation.h"
#include "core/InputHandler.h"
#include "core/ItemChanger.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/Register.h"
#include "core/RestartLevel.h"
#include "core/TutorialManager.h"
#include "field/FieldBoard.h"
#include "field/Register.h"
#include "gui/BoostIcon.h"
#include "gui/BoostShop.h"
#include "gui/Counter_.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gui/MovesLabel.h"
#include "gui/Notice.h"
#include "gui/Register.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/PlatformComponents.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Template.h"
#include "items/DebugFieldFill.h"
#include "items/DestroyingPipeline.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "items/ItemIngredient.h"
#include "items/ItemMarmalade.h"
#include "items/ItemMulticolor.h"
#include "items/ItemPackage.h"
#include "items/ItemSimple.h"
#include "items/ItemSpiral.h"
#include "items/ItemStriped.h"
#include "items/NestedColor.h"
#include "items/PlusFiveBonus.h"
#include "items/Register.h"
#include "items/SortingOrderLink.h"
#include "items/itemTimeBomb.h"
#include "level/LevelAssets.h"
#include "map/Register.h"
#include "matching/ItemCombineBehaviour.h"
#include "matching/Register.h"
#include "pool/ObjectPooler.h"
#include "pool/PoolBehaviour.h"
#include "pool/PooledEffect.h"
#include "pool/PoolerScriptable.h"
#include "pool/Register.h"
#include "pool/ScorePopup.h"
#include "purse/InitScript.h"
#include "purse/Register.h"
#include "purse/ServerTime.h"
#include "spawner/Disperser.h"
#include "spawner/Register.h"
#include "system/AdditionalSettings.h"

namespace gumdrop::core {

using engine::SceneObject;
using engine::World;

void RegisterGameTypes() {
  // Registers into tables shared by every World: once per process, whichever thread asks first.
  static std::once_flag once;
  std::call_once(once, [] {
    engine::RegisterScene2DComponents();
    engine::RegisterPlatformComponents();
    engine::RegisterAnimatorAssets();
    system::RegisterSystemAssets();
    level::LevelAssets::Register();
    spawner::RegisterSpawnerTypes();
    pool::RegisterPoolTypes();
    blocks::RegisterBlocksTypes();
    items::RegisterItemsTypes();
    matching::RegisterMatchingTypes();
    field::RegisterFieldTypes();
    ai::RegisterAiTypes();
    purse::RegisterPurseTypes();
    gui::RegisterGuiTypes();
    map::RegisterMapTypes();
    RegisterCoreTypes();
  });
}

void RegisterGameScenes(World& world) {
  world.RegisterScene("main", &BuildMainScene);
  world.RegisterScene("game", &BuildGameScene);
}

void StartScreen::Start() {
  gameObject()->world()->LoadScene("game");
}

void BuildMainScene(World& world) {
  SceneObject* start = world.CreateObject("StartScreen");
  start->AddComponent<StartScreen>();
}

namespace {

// A live copy of an interface tree authored under data/UI/ (see the files there), placed under
// `parent`. A template that is missing or broken leaves the scene without that part; the
// resource store has logged every problem with its place in the file.
SceneObject* MakeInterface(World& world, const char* path, SceneObject* parent = nullptr) {
  SceneObject* t = engine::Resources::LoadTemplate(path);
  if (!t) {
    engine::Log::Error("Game", std::string("the interface \"") + path +
                                   "\" could not be built; the scene goes on without it");
    return nullptr;
  }
  return world.Instantiate(t, parent);
}

// The pause button opens the pause menu only while the level is being played.
void WirePauseButton(SceneObject* levelCanvas) {
  SceneObject* pause = levelCanvas ? levelCanvas->Find("TopBar/Pause") : nullptr;
  auto* button = pause ? pause->GetComponent<engine::Button>() : nullptr;
  if (!button) {
    engine::Log::Error("Game", "the level screen has no pause button at LevelCanvas/TopBar/Pause");
    return;
  }
  button->AddListener([] {
    const level::GameState s = LevelManager::GetGameStatus();
    if (s == level::GameState::Playing || s == level::GameState::Tutorial)
      gui::MenuReference::ShowByPath("CanvasGlobal/MenuPause");
  });
}

// What the controller drives on the level screen: the booster bar's buttons in their order, the
// praise words (every notice named "Gratz ..."; one is shown after a big cascade) and the notice
// that no move is left before the field is reshuffled.
void WireLevelScreen(SceneObject* levelCanvas, LevelManager& lm) {
  if (!levelCanvas) return;
  if (SceneObject* bar = levelCanvas->Find("BoosterBar"))
    for (engine::Transform* child : bar->transform().children())
      if (auto* icon = child->gameObject()->GetComponent<gui::BoostIcon>())
        lm.InGameBoosts.emplace_back(icon);
  for (engine::Transform* child : levelCanvas->transform().children()) {
    SceneObject* o = child->gameObject();
    if (o->name.rfind("Gratz ", 0) == 0 && o->GetComponent<gui::Notice>())
      lm.gratzWords.emplace_back(o);
  }
  lm.NoMoreMatches = levelCanvas->Find("NoMoreMatches");
  // The words over the field when the goals are met and when the limit runs out.
  if (SceneObject* word = levelCanvas->Find("CompleteWord")) lm.CompleteWord = word;
  if (SceneObject* word = levelCanvas->Find("FailedWord")) lm.FailedWord = word;
}

}  // namespace

void BuildGameScene(World& world) {
  RegisterGameTypes();

  // The purse first: the controller reads lives and boosters through it.
  SceneObject* wallet = world.CreateObject("InitScript");
  wallet->AddComponent<purse::InitScript>();
  // The life clock's time source (one per game: its time outlives the reloads of this scene).
  world.CreateObject("ServerTime")->AddComponent<purse::ServerTime>();
  SceneObject* ai = world.CreateObject("AI");
  ai->AddComponent<ai::AI>();
  ai->AddComponent<ai::FieldMatches>();
  // Items and effects of the level come from here.
  SceneObject* pooler = world.CreateObject("ObjectPooler");
  pooler->AddComponent<pool::ObjectPooler>();
  if (items::DebugFieldFill::Wanted()) pooler->AddComponent<items::DebugFieldFill>();
  SceneObject* pipeline = world.CreateObject("DestroyingPipeline");
  pipeline->AddComponent<items::DestroyingPipeline>();

  SceneObject* fields = world.CreateObject("FieldsParent");
  // The level map: its backdrop, the path of level buttons, the marker and its own camera.
  SceneObject* map = MakeInterface(world, "UI/Map/LevelsMap");
  if (!map) map = world.CreateObject("LevelsMap");
  SceneObject* mapCamObj = map->Find("MapCamera");
  if (!mapCamObj) {
    mapCamObj = world.CreateObject("MapCamera", map);
    mapCamObj->transform().localPosition = {0, 0, -10};
  }
  auto* mapCam = mapCamObj->GetComponent<engine::Camera>();
  if (!mapCam) mapCam = mapCamObj->AddComponent<engine::Camera>();
  mapCam->SetEnabled(false);
  // The map's own interface (the title), shown with the map.
  MakeInterface(world, "UI/MapCanvas", map);

  // The level screen's own interface: the limit, the score and a pause button at the top, the
  // booster bar at the bottom, and the notices over the field.
  SceneObject* levelUi = world.CreateObject("Level");
  levelUi->SetActive(false);
  SceneObject* levelCanvas = MakeInterface(world, "UI/LevelCanvas", levelUi);
  WirePauseButton(levelCanvas);

  // The menu windows: the ones the game's rules open by name, then the pause menu and the
  // level-error window above them, and the back canvas.
  if (SceneObject* canvas = MakeInterface(world, "UI/Canvas"))
    if (auto* menus = canvas->GetComponent<gui::MenuReference>()) menus->BindChildren(canvas);
  MakeInterface(world, "UI/CanvasGlobal");
  MakeInterface(world, "UI/CanvasBack");
  SceneObject* failedWord = world.CreateObject("FailedWord", levelUi);
  failedWord->SetActive(false);

  SceneObject* tutorial = world.CreateObject("TutorialManager");
  tutorial->AddComponent<TutorialManager>();

  // The field template every level's fields are cloned from.
  SceneObject* fieldTemplate = world.CreateTemplate("FieldBoard");
  fieldTemplate->AddComponent<field::FieldBoard>();

  // The controller carries the game camera.
  SceneObject* lmObj = world.CreateObject("LevelManager");
  lmObj->tag = "MainCamera";
  lmObj->transform().localPosition = {0, 0, -10};
  auto* cam = lmObj->AddComponent<engine::Camera>();
  cam->orthographicSize = 5.3f;
  auto* handle = lmObj->AddComponent<OrientationGameCameraHandle>();
  auto* lm = lmObj->AddComponent<LevelManager>();
  lm->FieldBoardTemplate = fieldTemplate;
  lm->FieldsParent = fields;
  lm->LevelsMap = map;
  lm->MapCamera = mapCamObj;
  lm->Level = levelUi;
  lm->FailedWord = failedWord;
  lm->orientationGameCameraHandle = handle;
  WireLevelScreen(levelCanvas, *lm);
  lmObj->AddComponent<ItemChanger>();
}

}  // namespace gumdrop::core
