/*
 * Builds a small showcase scene: a tiled board with a grid of randomly picked candies, a turning
 * star, an outlined title, and a canvas holding a caption and a button. RegisterDemoScene
 * registers BuildDemoScene under the scene's name, and BuildDemoScene then creates every object in
 * one pass. After that, tweens move the star, and the button's listener recolours the candies. The
 * listener shares the build's random generator, so each shuffle carries on the same seeded
 * sequence.
 */
#include "gumdrop/desktop/DemoScene.h"

#include <memory>
#include <vector>

#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/Tweens.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {

using namespace gumdrop::engine;

namespace {

constexpr int kColumns = 7, kRows = 9;
constexpr float kCell = 0.9f;  // the board's scale: one tile per cell

// One index picks from both this table and kColours, so the two must stay the same length. The
// literal 6 in both Range calls has to follow that length too.
const char* const kShapes[] = {"Sprites/Demo/round", "Sprites/Demo/wrapped", "Sprites/Demo/drop",
                               "Sprites/Demo/heart", "Sprites/Demo/diamond", "Sprites/Demo/bean"};
const Color kColours[] = {{1.0f, 0.3f, 0.32f, 1}, {1.0f, 0.62f, 0.2f, 1},  {1.0f, 0.92f, 0.25f, 1},
                          {0.4f, 0.92f, 0.4f, 1}, {0.35f, 0.65f, 1.0f, 1}, {0.8f, 0.45f, 1.0f, 1}};

SpriteRenderer* AddSprite(SceneObject* o, const char* path, int order = 0) {
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->spritePath = path;
  sr->SetSprite(Resources::LoadSprite(path).get());
  sr->sortingOrder = order;
  return sr;
}

}  // namespace

void RegisterDemoScene(World& world) {
  RegisterScene2DComponents();
  world.RegisterScene(kDemoSceneName, &BuildDemoScene);
}

void BuildDemoScene(World& world) {
  SceneObject* camObj = world.CreateObject("Camera");
  camObj->tag = "MainCamera";
  camObj->transform().localPosition = {0, 0, -10};
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 6.4f;
  cam->backgroundColor = {0.23f, 0.12f, 0.33f, 1};

  // The board: one tiled sprite under the candies.
  SceneObject* board = world.CreateObject("Board");
  board->transform().localPosition = {0, -0.5f, 1};
  board->transform().localScale = {kCell, kCell, 1};
  auto* tiles = AddSprite(board, "Sprites/Demo/tile", -1);
  tiles->drawMode = SpriteRenderer::DrawMode::Tiled;
  // The size is in the board's own units, so with the 0.9 scale the 7 by 9 tiles cover 6.3 by 8.1
  // in the world.
  tiles->size = {float(kColumns), float(kRows)};

  // The field of candies; a fixed seed, so every run (and screenshot) looks the same.
  auto rng = std::make_shared<Random>(20240611u);
  std::vector<Ref<SpriteRenderer>> candies;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      SceneObject* c = world.CreateObject("Candy", board);
      // Centres the grid on the board: columns run from -3 to 3 and rows from -4 to 4. These are
      // board units, so the parent's scale sets the spacing and keeps each candy on its tile.
      c->transform().localPosition = {col - (kColumns - 1) / 2.0f, row - (kRows - 1) / 2.0f, -0.1f};
      c->transform().localScale = {0.9f, 0.9f, 1};
      int kind = rng->Range(0, 6);
      SpriteRenderer* sr = AddSprite(c, kShapes[kind]);
      sr->color = kColours[kind];
      candies.emplace_back(sr);
    }
  }

  // A star above the field that turns for ever and pulses (rotation and scale tweens).
  SceneObject* star = world.CreateObject("Star");
  star->transform().localPosition = {2.75f, 4.75f, -1};
  star->transform().localScale = {1.1f, 1.1f, 1};
  AddSprite(star, "Sprites/Demo/star", 5);
  // A full relative turn ends at the angle it started from, so the loops join without a visible
  // jump.
  Tweens::RotateZ(star, -360, 4).SetRelative().SetLoops(-1, LoopType::Incremental);
  Tweens::Scale(star, 1.4f, 0.8f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

  // The title: a label in the world with an outline.
  SceneObject* title = world.CreateObject("Title");
  title->transform().localPosition = {-0.75f, 4.7f, -1};
  auto* label = title->AddComponent<TextLabel>();
  label->text = "Gumdrop";
  label->fontSize = 100;
  label->color = {1, 0.93f, 0.97f, 1};
  label->outlineColor = {0.62f, 0.12f, 0.42f, 1};
  label->outlineWidth = 6;
  label->sortingOrder = 5;

  // The interface: a caption and a button that shuffles the candies' colours.
  SceneObject* canvasObj = world.CreateObject("Canvas");
  canvasObj->layer = Layers::NameToLayer("UI");
  canvasObj->AddComponent<Canvas>();

  SceneObject* caption = world.CreateObject("Caption", canvasObj);
  // The layer is set by hand on each interface object, copied from the one looked up for the
  // canvas.
  caption->layer = canvasObj->layer;
  auto* capUi = caption->AddComponent<UIElement>();
  capUi->anchorMin = {0, 1};
  capUi->anchorMax = {1, 1};
  capUi->pivot = {0.5f, 1};
  // The anchors span the parent's width, so -40 leaves a margin of 20 on each side, while 60 is
  // the plain height.
  capUi->sizeDelta = {-40, 60};
  capUi->anchoredPosition = {0, -20};
  auto* capText = caption->AddComponent<TextLabel>();
  capText->text = "Front-end demo: sprites, text, tweens, interface";
  capText->fontSize = 28;
  capText->color = {0.9f, 0.85f, 1, 0.9f};
  capText->alignment = TextAlignment::MiddleCenter;

  SceneObject* buttonObj = world.CreateObject("ShuffleButton", canvasObj);
  buttonObj->layer = canvasObj->layer;
  auto* bui = buttonObj->AddComponent<UIElement>();
  // Both anchors meet in one point at the bottom centre, so here sizeDelta is the button's actual
  // size.
  bui->anchorMin = bui->anchorMax = {0.5f, 0};
  bui->pivot = {0.5f, 0};
  bui->sizeDelta = {360, 120};
  bui->anchoredPosition = {0, 50};
  AddSprite(buttonObj, "Sprites/Demo/button");
  auto* button = buttonObj->AddComponent<Button>();
  SceneObject* buttonLabel = world.CreateObject("Label", buttonObj);
  buttonLabel->layer = canvasObj->layer;
  auto* blUi = buttonLabel->AddComponent<UIElement>();
  blUi->anchorMin = {0, 0};
  blUi->anchorMax = {1, 1};
  blUi->sizeDelta = {0, 0};
  auto* bl = buttonLabel->AddComponent<TextLabel>();
  bl->text = "Shuffle";
  bl->fontSize = 52;
  bl->outlineWidth = 3;
  bl->outlineColor = {0.45f, 0.05f, 0.3f, 1};

  // The listener outlives this function, so it holds Refs and tests each one before use, and its
  // shared_ptr keeps the generator alive.
  Ref<SceneObject> buttonRef(buttonObj);
  button->AddListener([candies, rng, buttonRef] {
    // Only the colour is drawn again; the sprite stays, so after a shuffle shape and colour no
    // longer go in pairs.
    for (const Ref<SpriteRenderer>& c : candies)
      if (SpriteRenderer* sr = c.get()) Tweens::ColorTo(sr, kColours[rng->Range(0, 6)], 0.35f);
    if (SceneObject* b = buttonRef.get()) {
      // A click during the last press tween would otherwise start from a half-shrunk button.
      // Killing the tween and restoring scale 1 first makes each press go to 0.9 and back, 0.16 s
      // in all.
      Tweens::Kill(b);
      b->transform().localScale = {1, 1, 1};
      Tweens::Scale(b, 0.9f, 0.08f).SetLoops(2, LoopType::Yoyo);
    }
  });
}

}  // namespace gumdrop::desktop
