// What the renderer draws: the common part of sprite renderers and text labels. Data only — a
// front-end gathers everything visible with CollectRenderables (RenderList.h) and draws it.
//
// Outside a Canvas a renderable is drawn in the world, ordered by its sorting layer
// (SortingLayers::Rank), then its sortingOrder, then depth (world z; larger z is further away,
// so it is drawn first). Under a Canvas it is drawn over the world in the canvas's own order.
#pragma once

#include <string>

#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class Renderable : public Component, public ColorTarget {
 public:
  enum class Kind { Sprite, Text };
  virtual Kind kind() const = 0;

  Color color = Color::White();
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  int sortingLayerRank() const;
};

}  // namespace gumdrop::engine
