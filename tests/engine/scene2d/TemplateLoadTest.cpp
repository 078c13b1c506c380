/*
 * Builds templates from JSON text and checks the components that come out, both on the template
 * and on clones made from it. Sprites and nested templates are looked up under the data root of
 * Resources, so each test first gets a small folder of its own there, and the usual root is put
 * back afterwards. The tests go from a template that loads whole, through copies changed by
 * overrides, to fields that are refused with a named error and a sprite file that is merely
 * absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gumdrop/engine/BoxCollider2D.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/CircleCollider2D.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Scene2DComponents.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
namespace fs = std::filesystem;

namespace {

// The world is constructed before SetUp and destroyed after TearDown, so its objects outlive the
// data folder. Nothing they do on destruction may need the files.
struct TemplateLoadTest : ::testing::Test {
  World w;
  fs::path root;

  void SetUp() override {
    // Runs again for each test, so within one process the registration has to accept being
    // repeated.
    RegisterScene2DComponents();
    // The test's own name is part of the folder, as in gumdrop-scene2d-BadFieldsAreNamed, so tests
    // run in parallel processes do not delete each other's files.
    root = fs::temp_directory_path() /
           ("gumdrop-scene2d-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short may have left its folder behind; stale files there could change
    // what gets loaded.
    fs::remove_all(root);
    fs::create_directories(root / "Sprites");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before Resources is pointed at the folder.
    std::ofstream(root / "manifest.json") << "{}";
    std::ofstream(root / "Sprites" / "candy.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)";
    Resources::SetDataRoot(root);
  }
  void TearDown() override {
    // The root moves back before the folder goes, so Resources is not left pointing at a deleted
    // directory.
    Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    fs::remove_all(root);
  }
  // The text is parsed from memory; Test/T.json is never written and serves as the name that error
  // messages begin with. Malformed JSON makes parse throw, so errors holds just what BuildTemplate
  // itself objects to. The template belongs to w, and a refused one comes back as null.
  SceneObject* Build(const char* text, std::vector<std::string>& errors) {
    return BuildTemplate(w, nlohmann::json::parse(text), "Test/T.json", errors);
  }
};

TEST_F(TemplateLoadTest, EveryComponentLoadsAndAClonesKeepsItsFields) {
  std::vector<std::string> errors;
  SceneObject* t = Build(R"({
    "name": "Item", "layer": "Item",
    "components": [
      { "type": "SpriteRenderer", "sprite": "Sprites/candy", "color": "#ff8000",
        "flipX": true, "drawMode": 1, "size": [2, 3], "sortingLayerName": "Item",
        "sortingOrder": 4 },
      { "type": "BoxCollider2D", "size": [0.8, 0.6], "offset": [0.1, -0.1] },
      { "type": "CircleCollider2D", "radius": 0.3, "enabled": false },
      { "type": "Camera", "orthographicSize": 4, "backgroundColor": [0, 0, 0, 1], "depth": 2,
        "cullingMask": ["Item", "Default"] }
    ],
    "children": [ { "name": "Canvas",
      "components": [ { "type": "Canvas", "matchWidthOrHeight": 1, "sortingOrder": 3,
                        "inputEnabled": false },
                      { "type": "CanvasGroup", "alpha": 0.25, "interactable": false } ],
      "children": [ { "name": "Play",
        "components": [
          { "type": "UIElement", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1],
            "anchoredPosition": [5, 6], "sizeDelta": [-10, 40], "raycastTarget": false },
          { "type": "Button", "message": "OnPlay", "messageArg": "7", "target": "",
            "targetPath": "CanvasGlobal/Menu", "interactable": false },
          { "type": "TextLabel", "text": "Play", "fontSize": 48, "color": [1, 1, 1, 0.5],
            "outlineColor": "#102030", "outlineWidth": 2.5, "alignment": 3, "font": "DejaVuSans" }
        ] } ] } ]
  })",
                         errors);
  // The message reads errors[0] only when there is one, since a null result with no errors would
  // otherwise index an empty vector.
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0]);

  SceneObject* c = w.Instantiate(t, {1, 2, 0}, Quat::Identity());
  // The same checks run on both objects, so a field that loads but is not copied by Instantiate
  // fails under the "clone" trace alone.
  for (SceneObject* o : {t, c}) {
    SCOPED_TRACE(o->isTemplate() ? "template" : "clone");
    auto* sr = o->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    ASSERT_NE(sr->sprite, nullptr);
    EXPECT_EQ(sr->spritePath, "Sprites/candy");
    // The SVG is 120 wide, which gives 1.2 units at 100 pixels a unit.
    EXPECT_FLOAT_EQ(sr->sprite->width(), 1.2f);
    // ff8000 splits into ff, 80 and 00: 255/255 is 1, hex 80 is 128, and the alpha left out of the
    // string becomes 1.
    EXPECT_EQ(sr->color, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_TRUE(sr->flipX);
    // flipY is absent from the JSON, so this checks that the default stays.
    EXPECT_FALSE(sr->flipY);
    EXPECT_EQ(sr->drawMode, SpriteRenderer::DrawMode::Sliced);
    // A sliced sprite takes its size from the field, 2 by 3, and not from the picture's 1.2 by
    // 0.8.
    EXPECT_EQ(sr->LocalSize(), (Vec2{2, 3}));
    EXPECT_EQ(sr->sortingLayerName, "Item");
    EXPECT_EQ(sr->sortingOrder, 4);
    auto* box = o->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->size, (Vec2{0.8f, 0.6f}));
    EXPECT_EQ(box->offset, (Vec2{0.1f, -0.1f}));
    auto* circle = o->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius, 0.3f);
    // This matters for the point query after the loop: the probe (1.1, 1.9) lies about 0.14 from
    // the clone's origin (1, 2), inside the circle's 0.3, yet the box must be what is found.
    EXPECT_FALSE(circle->enabled());
    auto* cam = o->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 4);
    EXPECT_EQ(cam->backgroundColor, Color::Black());
    EXPECT_FLOAT_EQ(cam->depth, 2);
    EXPECT_EQ(cam->cullingMask, Layers::GetMask({"Item", "Default"}));
    auto* canvas = o->Find("Canvas")->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1);
    EXPECT_EQ(canvas->sortingOrder, 3);
    EXPECT_FALSE(canvas->inputEnabled);
    auto* group = o->Find("Canvas")->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FALSE(group->interactable);
    SceneObject* play = o->Find("Canvas/Play");
    auto* el = play->GetComponent<UIElement>();
    EXPECT_EQ(el->anchorMax, (Vec2{1, 0.5f}));
    EXPECT_EQ(el->pivot, (Vec2{0, 1}));
    EXPECT_EQ(el->anchoredPosition, (Vec2{5, 6}));
    EXPECT_EQ(el->sizeDelta, (Vec2{-10, 40}));
    EXPECT_FALSE(el->raycastTarget);
    auto* btn = play->GetComponent<Button>();
    EXPECT_EQ(btn->message, "OnPlay");
    EXPECT_EQ(btn->messageArg, "7");
    EXPECT_EQ(btn->targetPath, "CanvasGlobal/Menu");
    EXPECT_FALSE(btn->interactable);
    EXPECT_EQ(btn->target.get(), o);  // the template's own root, and the clone's in the clone
    auto* label = play->GetComponent<TextLabel>();
    EXPECT_EQ(label->text, "Play");
    EXPECT_EQ(label->fontSize, 48);
    EXPECT_FLOAT_EQ(label->color.a, 0.5f);
    EXPECT_EQ(label->outlineColor, (Color{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1}));
    EXPECT_FLOAT_EQ(label->outlineWidth, 2.5f);
    EXPECT_EQ(label->alignment, TextAlignment::MiddleLeft);
    EXPECT_EQ(label->font, "DejaVuSans");
  }
  // The clone's collider is live and placed by the clone's transform; the template's is not.
  EXPECT_EQ(Physics2D::OverlapPoint(w, {1.1f, 1.9f}), c->GetComponent<BoxCollider2D>());
  // This is the box's centre with the template at the origin, its offset alone. The clone's box is
  // centred at (1.1, 1.9) and does not reach here.
  EXPECT_EQ(Physics2D::OverlapPoint(w, {0.1f, -0.1f}), nullptr);
}

// A window built from a shared button: each copy placed, aimed and labelled by its overrides.
TEST_F(TemplateLoadTest, ACopiedTemplateIsPlacedAndLabelledByOverrides) {
  // The shared file must exist before Build runs, because "UI/Button" is resolved under the data
  // root while the outer template is being built.
  fs::create_directories(root / "UI");
  std::ofstream(root / "UI" / "Button.json") << R"({
    "name": "Play",
    "components": [ { "type": "UIElement", "sizeDelta": [240, 100] },
                    { "type": "SpriteRenderer", "sprite": "Sprites/candy" },
                    { "type": "Button", "message": "OnPlayPressed" } ],
    "children": [ { "name": "Label",
                    "components": [ { "type": "TextLabel", "text": "Play", "fontSize": 40 } ] } ]
  })";
  std::vector<std::string> errors;
  // An override without a path changes the copy's top object, and "path": "Label" reaches its
  // child. The first copy keeps the name Play from the shared file, while the second is renamed
  // Map so that both can be found.
  SceneObject* t = Build(R"({
    "name": "MenuPause",
    "children": [
      { "template": "UI/Button",
        "overrides": [ { "type": "UIElement", "anchoredPosition": [-140, 50] },
                       { "type": "Button", "target": "" },
                       { "path": "Label", "type": "TextLabel", "text": "Resume" } ] },
      { "template": "UI/Button", "name": "Map",
        "overrides": [ { "type": "UIElement", "anchoredPosition": [140, 50] },
                       { "type": "Button", "message": "OnQuitPressed", "target": "" } ] } ]
  })",
                         errors);
  ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0]);
  SceneObject* c = w.Instantiate(t);
  SceneObject* play = c->Find("Play");
  SceneObject* map = c->Find("Map");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(play->GetComponent<UIElement>()->anchoredPosition, (Vec2{-140, 50}));
  // The override names just anchoredPosition; the size from the shared file has to survive it.
  EXPECT_EQ(play->GetComponent<UIElement>()->sizeDelta, (Vec2{240, 100}));
  EXPECT_EQ(play->GetComponent<Button>()->message, "OnPlayPressed");
  // The target leads to the window's root rather than to the copied button, and in the clone it is
  // the clone's root.
  EXPECT_EQ(play->GetComponent<Button>()->target.get(), c);
  EXPECT_EQ(play->Find("Label")->GetComponent<TextLabel>()->text, "Resume");
  EXPECT_EQ(play->Find("Label")->GetComponent<TextLabel>()->fontSize, 40);
  EXPECT_EQ(map->GetComponent<UIElement>()->anchoredPosition, (Vec2{140, 50}));
  EXPECT_EQ(map->GetComponent<Button>()->message, "OnQuitPressed");
  EXPECT_EQ(map->GetComponent<Button>()->target.get(), c);
  EXPECT_EQ(map->Find("Label")->GetComponent<TextLabel>()->text, "Play")
      << "one copy's overrides leave the other copies alone";
  EXPECT_NE(map->GetComponent<SpriteRenderer>()->sprite, nullptr);
}

TEST_F(TemplateLoadTest, BadFieldsAreNamed) {
  struct Case {
    const char* component;
    const char* expect;  // part of the error text
  };
  // One bad field per case. Box sizes and radii are refused below 0, but fontSize and
  // orthographicSize already at 0. The two Button cases fail differently: 3 is not a path at all,
  // while "Nowhere" is a path that leads to no object.
  const Case cases[] = {
      {R"({"type": "BoxCollider2D", "size": [1, -1]})", "size: must not be negative"},
      {R"({"type": "BoxCollider2D", "size": "big"})", "size: expected 2 to 2 numbers"},
      {R"({"type": "CircleCollider2D", "radius": -0.5})", "radius: must not be negative"},
      {R"({"type": "SpriteRenderer", "color": "orange"})", "color: expected a colour"},
      {R"({"type": "SpriteRenderer", "sprite": "../secret"})", "sprite:"},
      {R"({"type": "SpriteRenderer", "drawMode": 7})", "drawMode: value 7 is not a known member"},
      {R"({"type": "TextLabel", "fontSize": 0})", "fontSize: must be above 0"},
      {R"({"type": "TextLabel", "alignment": 9})", "alignment: value 9"},
      {R"({"type": "Camera", "orthographicSize": 0})", "orthographicSize: must be above 0"},
      {R"({"type": "Canvas", "matchWidthOrHeight": 2})", "matchWidthOrHeight: must be from 0 to 1"},
      {R"({"type": "CanvasGroup", "alpha": 1.5})", "alpha: must be from 0 to 1"},
      {R"({"type": "UIElement", "pivot": [0.5]})", "pivot: expected 2 to 2 numbers"},
      {R"({"type": "Button", "target": 3})", "target: expected a path"},
      {R"({"type": "Button", "target": "Nowhere"})", "no matching object at path \"Nowhere\""},
  };
  for (const Case& k : cases) {
    std::vector<std::string> errors;
    // Wraps the component as the sole entry of the list, which is why the error must point at
    // components[0].
    std::string text = std::string(R"({"name": "X", "components": [)") + k.component + "]}";
    SceneObject* t = Build(text.c_str(), errors);
    EXPECT_EQ(t, nullptr) << k.component;
    // Stops the whole test, leaving the remaining cases unrun, because the next lines read
    // errors[0].
    ASSERT_FALSE(errors.empty()) << k.component;
    EXPECT_NE(errors[0].find("Test/T.json: components[0]"), std::string::npos) << errors[0];
    // Looks for a part of the message, so the wording around it may change freely.
    EXPECT_NE(errors[0].find(k.expect), std::string::npos) << errors[0];
  }
}

// An absent file is not a fault of the template, unlike the refused fields above: the build
// succeeds, the path is kept, and the failure is recorded in Resources under that path. The JSON
// has no name either, and that is accepted.
TEST_F(TemplateLoadTest, AMissingSpriteFileLeavesTheSpriteEmpty) {
  std::vector<std::string> errors;
  SceneObject* t =
      Build(R"({"components": [{"type": "SpriteRenderer", "sprite": "Sprites/none"}]})", errors);
  ASSERT_NE(t, nullptr);
  auto* sr = t->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sr->sprite, nullptr);
  EXPECT_EQ(sr->spritePath, "Sprites/none");
  EXPECT_FALSE(Resources::LastErrors("Sprites/none").empty());
}

}  // namespace
