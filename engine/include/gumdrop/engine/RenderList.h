// Gathering what to draw: every live, enabled sprite renderer and text label of a World, in
// drawing order (first drawn first).
//
//   1. world renderables (not under a Canvas), by sorting layer rank, then sortingOrder, then
//      depth (larger z first), then older object first
//   2. canvas renderables, canvas by canvas (sortingOrder, then older canvas first), each canvas
//      in hierarchy order (a parent before its children, children in sibling order)
//
// Templates, inactive objects, disabled components and destroyed objects are left out; empty
// sprites and texts are kept (a renderer may skip them or draw a placeholder).
#pragma once

#include <vector>

#include "gumdrop/engine/RenderItem.h"

namespace gumdrop::engine {

class World;

/// Clears `out` and fills it in drawing order. Deterministic for a given World state.
void CollectRenderables(const World& w, std::vector<RenderItem>& out);

}  // namespace gumdrop::engine
