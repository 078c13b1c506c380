#include "core/GameScenes.h"

#include "ai/AI.h"
#include "blocks/ChocoSpawner.h"
#include "blocks/LayeredBlock.h"
#include "blocks/Square.h"
#include "blocks/TeleportDirector.h"
#include "blocks/ThrivingBlock.h"
#include "core/InitScript.h"
#include "core/LevelManager.h"
#include "core/OrientationGameCameraHandle.h"
#include "core/RestartLevel.h"
#include "core/TutorialManager.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/PlatformComponents.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/UIElement.h"
#include "items/Item.h"
#include "level/FieldBoard.h"
#include "level/LevelAssets.h"
#include "pool/ObjectPooler.h"
#include "pool/PoolBehaviour.h"
#include "pool/PooledEffect.h"
#include "pool/PoolerScriptable.h"
#include "matching/ItemCombineBehaviour.h"
#include "system/AdditionalSettings.h"

namespace gumdrop::core {

using engine::SceneObject;
using engine::World;

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterScene2DComponents();
  engine::RegisterPlatformComponents();
  engine::RegisterAnimatorAssets();
  system::RegisterSystemAssets();
  level::LevelAssets::Register();
  using engine::ComponentFactory;
  ComponentFactory::Register<LevelManager>("LevelManager");
  ComponentFactory::Register<InitScript>("InitScript");
  ComponentFactory::Register<OrientationGameCameraHandle>("OrientationGameCameraHandle");
  ComponentFactory::Register<RestartLevel>("RestartLevel");
  ComponentFactory::Register<TutorialManager>("TutorialManager");
  ComponentFactory::Register<StartScreen>("StartScreen");
  ComponentFactory::Register<gui::Menu>("Menu");
  ComponentFactory::Register<gui::MenuReference>("MenuReference");
  ComponentFactory::Register<ai::AI>("AI");
  ComponentFactory::Register<level::FieldBoard>("FieldBoard");
  ComponentFactory::Register<blocks::Square>("Square");
  ComponentFactory::Register<blocks::ThrivingBlock>("ThrivingBlock");
  ComponentFactory::Register<blocks::ChocoSpawner>("ChocoSpawner");
  ComponentFactory::Register<blocks::LayeredBlock>("LayeredBlock");
  ComponentFactory::Register<blocks::TeleportDirector>("TeleportDirector");
  ComponentFactory::Register<items::Item>("Item");
  pool::PoolerScriptable::Register();
  ComponentFactory::Register<pool::ObjectPooler>("ObjectPooler");
  ComponentFactory::Register<pool::PoolBehaviour>("PoolBehaviour");
  ComponentFactory::Register<pool::PooledEffect>("PooledEffect");
  ComponentFactory::Register<matching::ItemCombineBehaviour>("ItemCombineBehaviour");
}

void RegisterGameScenes(World& world) {
  world.RegisterScene("main", &BuildMainScene);
  world.RegisterScene("game", &BuildGameScene);
}

void StartScreen::Start() { gameObject()->world()->LoadScene("game"); }

void BuildMainScene(World& world) {
  SceneObject* start = world.CreateObject("StartScreen");
  start->AddComponent<StartScreen>();
}

namespace {

SceneObject* MakeCanvas(World& world, const char* name, int order) {
  SceneObject* c = world.CreateObject(name);
  c->layer = engine::Layers::NameToLayer("UI");
  auto* canvas = c->AddComponent<engine::Canvas>();
  canvas->sortingOrder = order;
  return c;
}

// A menu window: inactive until shown, with a play and a close button that message it.
SceneObject* MakeMenu(World& world, SceneObject* canvas, std::string_view name) {
  SceneObject* m = world.CreateObject(std::string(name), canvas);
  m->layer = canvas->layer;
  m->SetActive(false);
  auto* ui = m->AddComponent<engine::UIElement>();
  ui->anchorMin = {0.1f, 0.25f};
  ui->anchorMax = {0.9f, 0.75f};
  // The opening clip: the start menu stays up long enough to read the level's goals.
  auto* anim = m->AddComponent<engine::Animator>();
  anim->SetController(engine::Resources::Load<engine::AnimatorController>(
      name == "PrePlay" ? "Animations/PrePlay" : "Animations/MenuWindow"));
  m->AddComponent<gui::Menu>();
  const char* buttons[][2] = {{"Play", "OnPlayPressed"}, {"Close", "OnClosePressed"}};
  float x = -150;
  for (auto& b : buttons) {
    SceneObject* bo = world.CreateObject(b[0], m);
    bo->layer = canvas->layer;
    auto* bui = bo->AddComponent<engine::UIElement>();
    bui->anchorMin = bui->anchorMax = {0.5f, 0.2f};
    bui->sizeDelta = {220, 90};
    bui->anchoredPosition = {x, 0};
    x += 300;
    auto* button = bo->AddComponent<engine::Button>();
    button->message = b[1];
    button->target = m;
  }
  return m;
}

}  // namespace

void BuildGameScene(World& world) {
  RegisterGameTypes();

  // The purse first: the controller reads lives and boosters through it.
  SceneObject* purse = world.CreateObject("InitScript");
  purse->AddComponent<InitScript>();
  SceneObject* ai = world.CreateObject("AI");
  ai->AddComponent<ai::AI>();
  // Items and effects of the level come from here.
  SceneObject* pooler = world.CreateObject("ObjectPooler");
  pooler->AddComponent<pool::ObjectPooler>();
  SceneObject* pipeline = world.CreateObject("DestroyingPipeline");
  (void)pipeline;  // the destroying pipeline arrives with the turn issue

  SceneObject* fields = world.CreateObject("FieldsParent");
  SceneObject* map = world.CreateObject("LevelsMap");
  SceneObject* mapCamObj = world.CreateObject("MapCamera", map);
  mapCamObj->transform().localPosition = {0, 0, -10};
  auto* mapCam = mapCamObj->AddComponent<engine::Camera>();
  mapCam->orthographicSize = 5.3f;
  mapCam->SetEnabled(false);
  SceneObject* levelUi = world.CreateObject("Level");
  levelUi->SetActive(false);

  SceneObject* canvas = MakeCanvas(world, "Canvas", 10);
  auto* menus = canvas->AddComponent<gui::MenuReference>();
  for (std::string_view name : gui::MenuReference::kMenuNames) MakeMenu(world, canvas, name);
  MakeMenu(world, canvas, "MenuGameOver");
  MakeMenu(world, canvas, "MenuPreGameOver");
  menus->BindChildren(canvas);
  SceneObject* global = MakeCanvas(world, "CanvasGlobal", 20);
  MakeMenu(world, global, "MenuPause");
  MakeCanvas(world, "CanvasBack", 0);
  SceneObject* failedWord = world.CreateObject("FailedWord", levelUi);
  failedWord->SetActive(false);

  SceneObject* tutorial = world.CreateObject("TutorialManager");
  tutorial->AddComponent<TutorialManager>();

  // The field template every level's fields are cloned from.
  SceneObject* fieldTemplate = world.CreateTemplate("FieldBoard");
  fieldTemplate->AddComponent<level::FieldBoard>();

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
}

}  // namespace gumdrop::core
