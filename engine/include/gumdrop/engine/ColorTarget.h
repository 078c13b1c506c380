// A component whose colour can be read and written: sprite renderers, text labels and images
// implement it so that colour and fade tweens and animator alpha curves can drive them without
// knowing what they are.
#pragma once

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;
};

}  // namespace gumdrop::engine
