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
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/UIElement.h"
#include "items/DebugFieldFill.h"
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
#include "items/ScorePopup.h"
#include "items/SortingOrderLink.h"
#include "items/itemTimeBomb.h"
#include "level/FieldBoard.h"
#include "level/LevelAssets.h"
#include "map/LevelPicker.h"
#include "items/DestroyingPipeline.h"
#include "pool/ObjectPooler.h"
#include "pool/PoolBehaviour.h"
#include "pool/PooledEffect.h"
#include "pool/PoolerScriptable.h"
#include "matching/ItemCombineBehaviour.h"
#include "spawner/Disperser.h"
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
  ComponentFactory::Register<map::LevelPicker>("LevelPicker");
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
  ComponentFactory::Register<items::ItemSimple>("ItemSimple");
  ComponentFactory::Register<items::ItemStriped>("ItemStriped");
  ComponentFactory::Register<items::ItemPackage>("ItemPackage");
  ComponentFactory::Register<items::ItemMulticolor>("ItemMulticolor");
  ComponentFactory::Register<items::ItemMarmalade>("ItemMarmalade");
  ComponentFactory::Register<items::ItemSpiral>("ItemSpiral");
  ComponentFactory::Register<items::itemTimeBomb>("itemTimeBomb");
  ComponentFactory::Register<items::ItemIngredient>("ItemIngredient");
  ComponentFactory::Register<items::IColorableComponent>("IColorableComponent");
  ComponentFactory::Register<items::NestedColor>("NestedColor");
  ComponentFactory::Register<items::PlusFiveBonus>("PlusFiveBonus");
  ComponentFactory::Register<items::SortingOrderLink>("SortingOrderLink");
  ComponentFactory::Register<items::ScorePopup>("ScorePopup");
  pool::PoolerScriptable::Register();
  ComponentFactory::Register<pool::ObjectPooler>("ObjectPooler");
  ComponentFactory::Register<pool::PoolBehaviour>("PoolBehaviour");
  ComponentFactory::Register<pool::PooledEffect>("PooledEffect");
  ComponentFactory::Register<matching::ItemCombineBehaviour>("ItemCombineBehaviour");
  ComponentFactory::Register<spawner::Disperser>("Disperser");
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

const char* MenuTitle(std::string_view name) {
  static const std::pair<const char*, const char*> kTitles[] = {
      {"PrePlay", "Get ready!"},        {"PreCompleteBanner", "Well done!"},
      {"MenuPlay", "Play level"},       {"MenuComplete", "Level complete!"},
      {"MenuFailed", "Level failed"},   {"PreFailed", "Out of moves"},
      {"BonusSpin", "Bonus spin"},      {"BoostShop", "Boosters"},
      {"LiveShop", "Lives"},            {"GemsShop", "Gems"},
      {"Reward", "Reward"},             {"Daily", "Daily reward"},
      {"Tutorials", "How to play"},     {"Settings", "Settings"},
      {"About", "About"},               {"CancelAccount", "Cancel account"},
      {"MenuGameOver", "Game over"},    {"MenuPreGameOver", "Keep playing?"},
      {"MenuPause", "Paused"}};
  for (auto& [n, t] : kTitles)
    if (name == n) return t;
  return "";
}

SceneObject* MakeUiChild(World& world, SceneObject* parent, const char* name) {
  SceneObject* o = world.CreateObject(name, parent);
  o->layer = parent->layer;
  o->AddComponent<engine::UIElement>();
  return o;
}

engine::SpriteRenderer* AddUiSprite(SceneObject* o, const char* path) {
  auto* sr = o->AddComponent<engine::SpriteRenderer>();
  sr->spritePath = path;
  sr->SetSprite(engine::Resources::LoadSprite(path));
  return sr;
}

engine::TextLabel* AddUiText(SceneObject* o, const std::string& text, int size, engine::Color outline) {
  auto* t = o->AddComponent<engine::TextLabel>();
  t->text = text;
  t->fontSize = size;
  t->outlineWidth = 3;
  t->outlineColor = outline;
  return t;
}

// A menu window: inactive until shown, a panel with its title and a play and a close button
// that message it.
SceneObject* MakeMenu(World& world, SceneObject* canvas, std::string_view name) {
  SceneObject* m = world.CreateObject(std::string(name), canvas);
  m->layer = canvas->layer;
  m->SetActive(false);
  auto* ui = m->AddComponent<engine::UIElement>();
  ui->anchorMin = ui->anchorMax = {0.5f, 0.5f};
  ui->sizeDelta = {600, 640};
  AddUiSprite(m, "Sprites/UI/panel");
  // The opening clip: the start menu stays up long enough to read the level's goals.
  auto* anim = m->AddComponent<engine::Animator>();
  anim->SetController(engine::Resources::Load<engine::AnimatorController>(
      name == "PrePlay" ? "Animations/PrePlay" : "Animations/MenuWindow"));
  m->AddComponent<gui::Menu>();

  SceneObject* title = MakeUiChild(world, m, "Title");
  auto* tui = title->GetComponent<engine::UIElement>();
  tui->anchorMin = {0, 1};
  tui->anchorMax = {1, 1};
  tui->pivot = {0.5f, 1};
  tui->sizeDelta = {-60, 110};
  tui->anchoredPosition = {0, -30};
  AddUiText(title, MenuTitle(name), 52, {0.55f, 0.05f, 0.3f, 1});

  struct ButtonLook {
    const char* name;
    const char* message;
    const char* sprite;
    const char* label;
  };
  const ButtonLook buttons[] = {{"Play", "OnPlayPressed", "Sprites/UI/button_play", "Play"},
                                {"Close", "OnClosePressed", "Sprites/UI/button_close", "Close"}};
  float x = -140;
  // The start menu closes by itself once the goals have been read.
  for (const ButtonLook& b : buttons) {
    if (name == "PrePlay") break;
    SceneObject* bo = MakeUiChild(world, m, b.name);
    auto* bui = bo->GetComponent<engine::UIElement>();
    bui->anchorMin = bui->anchorMax = {0.5f, 0};
    bui->pivot = {0.5f, 0};
    bui->sizeDelta = {240, 100};
    bui->anchoredPosition = {x, 50};
    x += 280;
    AddUiSprite(bo, b.sprite);
    auto* button = bo->AddComponent<engine::Button>();
    button->message = b.message;
    button->target = m;
    SceneObject* label = MakeUiChild(world, bo, "Label");
    auto* lui = label->GetComponent<engine::UIElement>();
    lui->anchorMin = {0, 0};
    lui->anchorMax = {1, 1};
    AddUiText(label, b.label, 40, {0.1f, 0.1f, 0.1f, 1});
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
  if (items::DebugFieldFill::Wanted()) pooler->AddComponent<items::DebugFieldFill>();
  SceneObject* pipeline = world.CreateObject("DestroyingPipeline");
  pipeline->AddComponent<items::DestroyingPipeline>();

  SceneObject* fields = world.CreateObject("FieldsParent");
  SceneObject* map = world.CreateObject("LevelsMap");
  SceneObject* mapCamObj = world.CreateObject("MapCamera", map);
  mapCamObj->transform().localPosition = {0, 0, -10};
  auto* mapCam = mapCamObj->AddComponent<engine::Camera>();
  mapCam->orthographicSize = 5.3f;
  mapCam->SetEnabled(false);
  // The map's own interface: a backdrop, a title and the level buttons; shown with the map.
  SceneObject* mapCanvas = MakeCanvas(world, "MapCanvas", 1);
  mapCanvas->transform().SetParent(&map->transform(), false);
  SceneObject* backdrop = MakeUiChild(world, mapCanvas, "Backdrop");
  auto* bui = backdrop->GetComponent<engine::UIElement>();
  bui->anchorMin = {0, 0};
  bui->anchorMax = {1, 1};
  bui->raycastTarget = false;
  AddUiSprite(backdrop, "Sprites/UI/map_background");
  SceneObject* mapTitle = MakeUiChild(world, mapCanvas, "Title");
  auto* mtui = mapTitle->GetComponent<engine::UIElement>();
  mtui->anchorMin = mtui->anchorMax = {0.5f, 1};
  mtui->sizeDelta = {640, 160};
  mtui->anchoredPosition = {0, -160};
  AddUiText(mapTitle, "Gumdrop", 110, {0.45f, 0.05f, 0.3f, 1})->outlineWidth = 6;
  SceneObject* picker = MakeUiChild(world, mapCanvas, "Levels");
  auto* pui = picker->GetComponent<engine::UIElement>();
  pui->anchorMin = {0, 0};
  pui->anchorMax = {1, 1};
  pui->raycastTarget = false;
  picker->AddComponent<map::LevelPicker>();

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
