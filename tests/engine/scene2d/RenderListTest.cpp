/*
 * Builds small worlds, gathers what they draw with CollectRenderables and compares the object
 * names in the order they come out. World sprites and labels sort by layer, order, depth and age,
 * while elements under a canvas come after them in hierarchy order, canvas by canvas. The sorting
 * layers are set outside any World, so the first test sets its own order and leaves just Default
 * behind for the tests that follow.
 */
#include <gtest/gtest.h>

#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/CanvasGroup.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/RenderList.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/UIElement.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

std::vector<std::string> Names(const std::vector<RenderItem>& items) {
  std::vector<std::string> out;
  for (const RenderItem& it : items) out.push_back(it.renderable->gameObject()->name);
  return out;
}

TEST(RenderListTest, SortsByLayerRankOrderThenDepthThenAge) {
  SortingLayers::SetOrder({"Default", "Item", "UI"});
  World w;
  auto sprite = [&](const char* name, const char* layer, int order, float z) {
    SceneObject* o = w.CreateObject(name);
    o->transform().localPosition = {0, 0, z};
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sortingLayerName = layer;
    s->sortingOrder = order;
    return s;
  };
  // Layer rank beats order, so ui comes last even at -5. Inside Item, order 0 precedes order 2,
  // and the larger z comes first: item-back at 3 before item-front at -1.
  sprite("item-front", "Item", 0, -1);
  sprite("ui", "UI", -5, 0);
  sprite("item-back", "Item", 0, 3);
  sprite("bg", "Default", 10, 0);
  sprite("item-top", "Item", 2, 5);
  sprite("item-back-twin", "Item", 0, 3);  // same keys as item-back, made later
  auto* hidden = sprite("hidden", "Default", 0, 0);
  hidden->SetEnabled(false);
  auto* gone = sprite("gone", "Default", 0, 0);
  // No Step runs before the list is collected, so a destroyed object has to drop out at once.
  w.Destroy(gone->gameObject());
  SceneObject* tmpl = w.CreateTemplate("tmpl");
  tmpl->AddComponent<SpriteRenderer>();
  SceneObject* labelObj = w.CreateObject("label");
  labelObj->AddComponent<TextLabel>()->sortingOrder = 1;

  std::vector<RenderItem> items;
  CollectRenderables(w, items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"label", "bg", "item-back", "item-back-twin",
                                                    "item-front", "item-top", "ui"}));
  for (const RenderItem& it : items) EXPECT_FALSE(it.screenSpace);
  // The same state gives the same list.
  std::vector<RenderItem> again;
  CollectRenderables(w, again);
  EXPECT_EQ(Names(again), Names(items));
  SortingLayers::SetOrder({"Default"});
}

TEST(RenderListTest, CanvasItemsFollowTheWorldInHierarchyOrder) {
  World w;
  SceneObject* world = w.CreateObject("world");
  world->AddComponent<SpriteRenderer>()->sortingOrder = 100;
  auto canvasAt = [&](const char* name, int order) {
    auto* c = w.CreateObject(name)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  };
  // Made before base, yet its popup must come last: canvases go by sortingOrder, 5 after 0, not by
  // age.
  Canvas* top = canvasAt("top", 5);
  Canvas* base = canvasAt("base", 0);
  auto image = [&](const char* name, SceneObject* parent) {
    SceneObject* o = w.CreateObject(name, parent);
    auto* e = o->AddComponent<UIElement>();
    e->anchorMin = {0, 0};
    e->anchorMax = {1, 1};
    e->sizeDelta = {0, 0};
    o->AddComponent<SpriteRenderer>()->sortingOrder = -100;  // ignored under a canvas
    return o;
  };
  SceneObject* panel = image("panel", base->gameObject());
  image("panel-child", panel);
  image("sibling", base->gameObject());
  image("popup", top->gameObject());
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;

  std::vector<RenderItem> items;
  CollectRenderables(w, items);
  EXPECT_EQ(Names(items),
            (std::vector<std::string>{"world", "panel", "panel-child", "sibling", "popup"}));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items[1].screenSpace);
  // Anchors from 0 to 1 with a zero sizeDelta stretch the panel over its whole canvas.
  EXPECT_EQ(items[1].screenRect, (Rect{0, 0, 720, 1280}));
  // The group on panel passes its 0.5 down to the child; sibling lies outside it and stays at 1.
  EXPECT_FLOAT_EQ(items[2].alpha, 0.5f);
  EXPECT_FLOAT_EQ(items[3].alpha, 1);
  base->SetEnabled(false);  // a switched-off canvas draws nothing
  // items still holds the five entries from before, so the call must replace them, not append.
  CollectRenderables(w, items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"world", "popup"}));
}

}  // namespace
