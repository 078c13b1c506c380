/*
 * Holds what drawable components share: the lookup of a sorting layer's rank by name, made afresh
 * on each call, and the loading of their common fields, which the Load methods of the concrete
 * components call.
 */
#include "gumdrop/engine/Renderable.h"

#include "LoadFields.h"
#include "gumdrop/engine/Layers.h"

namespace gumdrop::engine {

int Renderable::sortingLayerRank() const {
  return SortingLayers::Rank(sortingLayerName);
}

namespace scene2d_detail {

void ReadRenderableFields(LoadFields& f, Renderable& r) {
  f.r().Get("color", r.color);
  std::string layer = r.sortingLayerName;
  if (f.r().Get("sortingLayerName", layer)) {
    if (layer.empty())
      f.Error("sortingLayerName", "must not be empty");
    else
      r.sortingLayerName = layer;
  }
  f.r().Get("sortingOrder", r.sortingOrder);
  f.Enabled(r);
}

}  // namespace scene2d_detail

}  // namespace gumdrop::engine
