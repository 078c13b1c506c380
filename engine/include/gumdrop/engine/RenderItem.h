// One thing to draw this frame, with everything a renderer needs already worked out.
#pragma once

#include <cstdint>

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class Renderable;

struct RenderItem {
  Renderable* renderable = nullptr;  // a SpriteRenderer or a TextLabel (see Renderable::kind)
  /// Under a Canvas: drawn in screen pixels over the world, in `screenRect`.
  bool screenSpace = false;

  // World space (screenSpace false): the object's world transform.
  Vec3 position;       // world units; z is depth (larger is further)
  float rotation = 0;  // degrees about z, counter-clockwise
  Vec2 scale{1, 1};    // lossy scale
  int layer = 0;       // object layer, for Camera::cullingMask

  // Screen space (screenSpace true).
  Rect screenRect;        // pixels, lower-left origin
  Vec2 pixelScale{1, 1};  // pixels per canvas unit here (for font sizes and outlines)

  float alpha = 1;  // product of the CanvasGroup alphas above (multiply into the colour)

  // Sort keys, already applied by CollectRenderables.
  int sortingLayerRank = 0;
  int sortingOrder = 0;
  int canvasOrder = 0;
  uint32_t sequence = 0;  // hierarchy order within a canvas
};

}  // namespace gumdrop::engine
