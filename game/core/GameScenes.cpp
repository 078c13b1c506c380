#include "core/GameScenes.h"

#include <string>
#include <vector>

#include "ai/AI.h"
#include "ai/Register.h"
#include "blocks/ChocoSpawner.h"
#include "blocks/LayeredBlock.h"
#include "blocks/Register.h"
#include "blocks/Square.h"
#include "blocks/TeleportDirector.h"
#include "blocks/ThrivingBlock.h"
#include "core/BoostAnimation.h"
#include "core/InitScript.h"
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
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/PlatformComponents.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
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
#include "items/ScorePopup.h"
#include "items/SortingOrderLink.h"
#include "items/itemTimeBomb.h"
#include "level/LevelAssets.h"
#include "map/LevelPicker.h"
#include "map/Register.h"
#include "matching/ItemCombineBehaviour.h"
#include "matching/Register.h"
#include "pool/ObjectPooler.h"
#include "pool/PoolBehaviour.h"
#include "pool/PooledEffect.h"
#include "pool/PoolerScriptable.h"
#include "pool/Register.h"
#include "spawner/Disperser.h"
#include "spawner/Register.h"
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
  spawner::RegisterSpawnerTypes();
  pool::RegisterPoolTypes();
  blocks::RegisterBlocksTypes();
  items::RegisterItemsTypes();
  matching::RegisterMatchingTypes();
  field::RegisterFieldTypes();
  ai::RegisterAiTypes();
  gui::RegisterGuiTypes();
  map::RegisterMapTypes();
  RegisterCoreTypes();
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

SceneObject* MakeCanvas(World& world, const char* name, int order) {
  SceneObject* c = world.CreateObject(name);
  c->layer = engine::Layers::NameToLayer("UI");
  auto* canvas = c->AddComponent<engine::Canvas>();
  canvas->sortingOrder = order;
  return c;
}

const char* MenuTitle(std::string_view name) {
  static const std::pair<const char*, const char*> kTitles[] = {
      {"PrePlay", "Get ready!"},
      {"PreCompleteBanner", "Well done!"},
      {"MenuPlay", "Play level"},
      {"MenuComplete", "Level complete!"},
      {"MenuFailed", "Level failed"},
      {"PreFailed", "Out of moves"},
      {"BonusSpin", "Bonus spin"},
      {"BoostShop", "Boosters"},
      {"LiveShop", "Lives"},
      {"GemsShop", "Gems"},
      {"Reward", "Reward"},
      {"Daily", "Daily reward"},
      {"Tutorials", "How to play"},
      {"Settings", "Settings"},
      {"About", "About"},
      {"CancelAccount", "Cancel account"},
      {"MenuGameOver", "Game over"},
      {"MenuPreGameOver", "Keep playing?"},
      {"MenuPause", "Paused"},
      {"MenuLevelError", "Level can't be opened"}};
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

engine::TextLabel* AddUiText(SceneObject* o, const std::string& text, int size,
                             engine::Color outline) {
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
  // While a window is up the field behind it takes no touches: an invisible catcher as big as
  // any screen, under everything else of the window. The tutorial's window is the exception:
  // its candies are to be touched through it, and the pause button beside it must still work.
  if (name != "Tutorials") {
    SceneObject* catcher = MakeUiChild(world, m, "TouchCatcher");
    auto* cui = catcher->GetComponent<engine::UIElement>();
    cui->sizeDelta = {8000, 8000};
    catcher->AddComponent<engine::Button>();
  }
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
  std::vector<ButtonLook> buttons = {
      {"Play", "OnPlayPressed", "Sprites/UI/button_play", "Play"},
      {"Close", "OnClosePressed", "Sprites/UI/button_close", "Close"}};
  if (name == "PrePlay") buttons.clear();  // it closes by itself once the goals have been read
  // Buying arrives with the gems economy: until then the shop only shows its offer.
  if (name == "BoostShop") buttons.erase(buttons.begin());
  // A level that can't be opened is only explained: the window closes to the map.
  if (name == "MenuLevelError") buttons.erase(buttons.begin());
  // The pause menu goes back to the level or leaves it for the map.
  if (name == "MenuPause")
    buttons = {{"Play", "OnPlayPressed", "Sprites/UI/button_play", "Resume"},
               {"Map", "OnQuitPressed", "Sprites/UI/button_map", "Map"}};
  float x = buttons.size() == 1 ? 0.0f : -140.0f;
  for (const ButtonLook& b : buttons) {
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

// A picture hanging from a point of its parent.
SceneObject* MakeUiPicture(World& world, SceneObject* parent, const char* name, const char* sprite,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  SceneObject* o = MakeUiChild(world, parent, name);
  auto* ui = o->GetComponent<engine::UIElement>();
  ui->anchorMin = ui->anchorMax = anchor;
  ui->anchoredPosition = position;
  ui->sizeDelta = size;
  AddUiSprite(o, sprite);
  return o;
}

SceneObject* MakeUiText(World& world, SceneObject* parent, const char* name,
                        const std::string& text, int fontSize, engine::Vec2 anchor,
                        engine::Vec2 position, engine::Vec2 size) {
  SceneObject* o = MakeUiChild(world, parent, name);
  auto* ui = o->GetComponent<engine::UIElement>();
  ui->anchorMin = ui->anchorMax = anchor;
  ui->anchoredPosition = position;
  ui->sizeDelta = size;
  AddUiText(o, text, fontSize, {0.35f, 0.05f, 0.25f, 1});
  return o;
}

// One booster button: its face, the owned count in a frame (or a plus to buy when none is
// owned), the tick of a chosen pre-level booster, the lock while another booster waits, and a
// glow while it can be used.
gui::BoostIcon* MakeBoostIcon(World& world, SceneObject* parent, level::BoostType type,
                              engine::Vec2 anchor, engine::Vec2 position) {
  const std::string kind(level::EnumName(type));
  const std::string face = "Sprites/Boosts/" + kind;
  SceneObject* o = MakeUiPicture(world, parent, ("Boost" + kind).c_str(), face.c_str(), anchor,
                                 position, {128, 128});
  SceneObject* indicator = MakeUiPicture(world, o, "Indicator", "Sprites/Boosts/indicator",
                                         {0.5f, 0.5f}, {0, 0}, {140, 140});
  indicator->GetComponent<engine::UIElement>()->raycastTarget = false;
  SceneObject* counter =
      MakeUiPicture(world, o, "Counter", "Sprites/Boosts/counter", {1, 1}, {-8, -8}, {48, 48});
  SceneObject* count = MakeUiText(world, counter, "Count", "0", 26, {0.5f, 0.5f}, {0, 0}, {48, 48});
  auto* countText = count->GetComponent<engine::TextLabel>();
  countText->outlineWidth = 0;
  countText->color = {0.55f, 0.05f, 0.3f, 1};  // dark on the white frame
  SceneObject* plus =
      MakeUiPicture(world, o, "Plus", "Sprites/Boosts/plus", {1, 1}, {-8, -8}, {48, 48});
  SceneObject* check = nullptr;
  if (gui::IsPreLevelBoost(type)) {
    check = MakeUiPicture(world, o, "Check", "Sprites/Boosts/check", {1, 0}, {-8, 8}, {48, 48});
    check->SetActive(false);
  }
  SceneObject* lock =
      MakeUiPicture(world, o, "Lock", "Sprites/Boosts/lock", {0.5f, 0.5f}, {0, 0}, {64, 64});
  lock->SetActive(false);
  auto* button = o->AddComponent<engine::Button>();
  button->message = "ActivateBoost";
  button->target = o;
  auto* icon = o->AddComponent<gui::BoostIcon>();
  icon->type = type;
  icon->boostCount = count->GetComponent<engine::TextLabel>();
  icon->plus = plus;
  icon->counter = counter;
  icon->check = check;
  icon->Lock = lock;
  icon->Indicator = indicator;
  return icon;
}

// The booster shop's offers, one per booster kind, in the order of the kinds' numbers.
void AddBoostShop(World& world, SceneObject* menu) {
  struct Offer {
    level::BoostType type;
    const char* name;
    const char* description;
    int count, price;
  };
  using level::BoostType;
  const Offer offers[] = {
      {BoostType::ExtraMoves, "Extra moves", "Five more moves for this level", 3, 30},
      {BoostType::Packages, "Wrapped candies", "Two wrapped candies on the field at the start", 3,
       25},
      {BoostType::Stripes, "Striped candies", "Two striped candies on the field at the start", 3,
       25},
      {BoostType::ExtraTime, "Extra time", "Thirty more seconds for this level", 3, 30},
      {BoostType::Bomb, "Bomb", "Blows up the candy you touch", 3, 20},
      {BoostType::MulticolorCandy, "Colour bomb", "A colour bomb on the field at the start", 3, 40},
      {BoostType::FreeMove, "Free move", "Your next swap needs no match and costs no move", 3, 20},
      {BoostType::ExplodeArea, "Area blast", "Blows up the candies around the one you touch", 3,
       35},
      {BoostType::Marmalade, "Marmalade", "A marmalade on the field at the start", 3, 25}};
  auto* shop = menu->AddComponent<gui::BoostShop>();
  SceneObject* image = MakeUiChild(world, menu, "Image");
  auto* iui = image->GetComponent<engine::UIElement>();
  iui->anchorMin = {0, 0};
  iui->anchorMax = {1, 1};
  iui->raycastTarget = false;
  for (const Offer& offer : offers) {
    gui::BoostProduct p;
    p.boostType = offer.type;
    p.icon = "Sprites/Boosts/" + std::string(level::EnumName(offer.type));
    p.name = offer.name;
    p.description = offer.description;
    p.count = offer.count;
    p.GemPrices = offer.price;
    SceneObject* pic =
        MakeUiPicture(world, image, ("Icon" + std::string(level::EnumName(offer.type))).c_str(),
                      p.icon.c_str(), {0.5f, 0.5f}, {0, 90}, {160, 160});
    pic->SetActive(false);
    p.boostIconObject = pic;
    shop->boostProducts.push_back(std::move(p));
  }
  shop->boostName = MakeUiText(world, image, "Name", "", 40, {0.5f, 0.5f}, {0, -20}, {520, 56})
                        ->GetComponent<engine::TextLabel>();
  shop->description =
      MakeUiText(world, image, "Description", "", 26, {0.5f, 0.5f}, {0, -75}, {540, 50})
          ->GetComponent<engine::TextLabel>();
  SceneObject* buy = MakeUiChild(world, image, "BuyBoost");
  auto* bui = buy->GetComponent<engine::UIElement>();
  bui->anchorMin = bui->anchorMax = {0.5f, 0.5f};
  bui->anchoredPosition = {0, -130};
  bui->sizeDelta = {400, 56};
  bui->raycastTarget = false;
  MakeUiText(world, buy, "Count", "", 34, {0.5f, 0.5f}, {-90, 0}, {160, 56});
  MakeUiText(world, buy, "Price", "", 34, {0.5f, 0.5f}, {90, 0}, {160, 56});
}

// The three pre-level boosters of the level's start menu.
void AddPreLevelBoosts(World& world, SceneObject* menu) {
  MakeUiText(world, menu, "BoostsCaption", "Boosters", 34, {0.5f, 0.5f}, {0, 150}, {400, 50});
  const level::BoostType kinds[] = {level::BoostType::Packages, level::BoostType::Stripes,
                                    level::BoostType::MulticolorCandy};
  float x = -170;
  for (level::BoostType kind : kinds) {
    MakeBoostIcon(world, menu, kind, {0.5f, 0.5f}, {x, 40});
    x += 170;
  }
}

// The level screen's own interface: what is left of the limit and the score at the top, a pause
// button, and the booster bar at the bottom.
std::vector<engine::Ref<gui::BoostIcon>> BuildLevelInterface(World& world, SceneObject* levelUi) {
  SceneObject* canvas = MakeCanvas(world, "LevelCanvas", 5);
  canvas->transform().SetParent(&levelUi->transform(), false);

  SceneObject* top =
      MakeUiPicture(world, canvas, "TopBar", "Sprites/UI/top_bar", {0.5f, 1}, {0, -80}, {720, 140});
  top->GetComponent<engine::UIElement>()->raycastTarget = false;
  // The counters read their value by their own name ("Limit", "Score"); the limit's label also
  // runs the clock of a timed level.
  MakeUiText(world, top, "MovesCaption", "Moves", 28, {0, 0.5f}, {120, 30}, {200, 40})
      ->AddComponent<gui::MovesLabel>();
  MakeUiText(world, top, "Limit", "", 52, {0, 0.5f}, {120, -18}, {200, 60})
      ->AddComponent<gui::Counter_>();
  MakeUiText(world, top, "ScoreCaption", "Score", 28, {0.5f, 0.5f}, {0, 30}, {240, 40});
  MakeUiText(world, top, "Score", "0", 52, {0.5f, 0.5f}, {0, -18}, {280, 60})
      ->AddComponent<gui::Counter_>();
  SceneObject* pause =
      MakeUiPicture(world, top, "Pause", "Sprites/UI/button_pause", {1, 0.5f}, {-80, 0}, {96, 96});
  pause->AddComponent<engine::Button>()->AddListener([] {
    const level::GameState s = LevelManager::GetGameStatus();
    if (s == level::GameState::Playing || s == level::GameState::Tutorial)
      gui::MenuReference::ShowByPath("CanvasGlobal/MenuPause");
  });

  SceneObject* bar = MakeUiPicture(world, canvas, "BoosterBar", "Sprites/UI/booster_bar", {0.5f, 0},
                                   {0, 100}, {720, 180});
  bar->GetComponent<engine::UIElement>()->raycastTarget = false;
  struct Slot {
    level::BoostType type;
    float x;
  };
  // Extra moves and extra time share the first place: a level shows the one its limit uses.
  const Slot slots[] = {{level::BoostType::ExtraMoves, -255},
                        {level::BoostType::ExtraTime, -255},
                        {level::BoostType::Bomb, -85},
                        {level::BoostType::FreeMove, 85},
                        {level::BoostType::ExplodeArea, 255}};
  std::vector<engine::Ref<gui::BoostIcon>> icons;
  for (const Slot& slot : slots)
    icons.emplace_back(MakeBoostIcon(world, bar, slot.type, {0.5f, 0.5f}, {slot.x, 0}));
  return icons;
}

// A word over the middle of the field that shows for a while and hides itself.
SceneObject* MakeNotice(World& world, SceneObject* parent, const char* name,
                        const std::string& text, int fontSize, float seconds) {
  SceneObject* o =
      MakeUiText(world, parent, name, text, fontSize, {0.5f, 0.5f}, {0, 160}, {680, 120});
  o->GetComponent<engine::UIElement>()->raycastTarget = false;
  auto* label = o->GetComponent<engine::TextLabel>();
  label->outlineWidth = 5;
  label->color = {1, 0.93f, 0.45f, 1};
  o->AddComponent<gui::Notice>()->seconds = seconds;
  o->SetActive(false);
  return o;
}

// The level screen's praise words (one is shown after a big cascade) and the notice that no
// move is left before the field is reshuffled.
void AddLevelNotices(World& world, SceneObject* levelUi, LevelManager& lm) {
  SceneObject* canvas = levelUi->Find("LevelCanvas");
  if (!canvas) return;
  for (const char* word : {"Sweet!", "Tasty!", "Delicious!", "Divine!"})
    lm.gratzWords.emplace_back(
        MakeNotice(world, canvas, (std::string("Gratz ") + word).c_str(), word, 96, 1.2f));
  lm.NoMoreMatches = MakeNotice(world, canvas, "NoMoreMatches", "No more matches", 64, 2.0f);
}

// The text of a window, dark on its white panel.
SceneObject* AddMessage(World& world, SceneObject* menu, const std::string& text, int fontSize) {
  SceneObject* msg =
      MakeUiText(world, menu, "Message", text, fontSize, {0.5f, 0.5f}, {0, 20}, {560, 380});
  msg->GetComponent<engine::UIElement>()->raycastTarget = false;
  auto* label = msg->GetComponent<engine::TextLabel>();
  label->outlineWidth = 0;
  label->color = {0.35f, 0.05f, 0.25f, 1};
  return msg;
}

// The window that tells the player a level can't be opened, and why (the level controller
// writes its message).
void AddLevelErrorMessage(World& world, SceneObject* menu) {
  AddMessage(world, menu, "", 30);
}

// What the tutorial asks of the player.
void AddTutorialMessage(World& world, SceneObject* menu) {
  AddMessage(world, menu, "Drag a candy onto its neighbour\nto line up three of a colour.", 34);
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
  std::vector<engine::Ref<gui::BoostIcon>> boosterBar = BuildLevelInterface(world, levelUi);

  SceneObject* canvas = MakeCanvas(world, "Canvas", 10);
  auto* menus = canvas->AddComponent<gui::MenuReference>();
  for (std::string_view name : gui::MenuReference::kMenuNames) {
    SceneObject* menu = MakeMenu(world, canvas, name);
    if (name == "MenuPlay") AddPreLevelBoosts(world, menu);
    if (name == "BoostShop") AddBoostShop(world, menu);
    if (name == "Tutorials") AddTutorialMessage(world, menu);
  }
  MakeMenu(world, canvas, "MenuGameOver");
  MakeMenu(world, canvas, "MenuPreGameOver");
  menus->BindChildren(canvas);
  SceneObject* global = MakeCanvas(world, "CanvasGlobal", 20);
  MakeMenu(world, global, "MenuPause");
  AddLevelErrorMessage(world, MakeMenu(world, global, "MenuLevelError"));
  MakeCanvas(world, "CanvasBack", 0);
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
  lm->InGameBoosts = std::move(boosterBar);
  AddLevelNotices(world, levelUi, *lm);
  lmObj->AddComponent<ItemChanger>();
}

}  // namespace gumdrop::core
