// One picture of a goal: `icon` is the sprite's resource path; `uiSprite` marks the picture the
// goal panel shows (the others only identify goal objects on the field).
#pragma once

#include <string>

#include "gumdrop/engine/Resources.h"

namespace gumdrop::targets {

struct SpriteObject {
  std::string icon;
  bool uiSprite = false;

  /// The loaded picture, or null when the path names no sprite.
  const engine::Sprite* Icon() const {
    return icon.empty() ? nullptr : engine::Resources::LoadSprite(icon).get();
  }
  SpriteObject Copy() const { return *this; }

  bool operator==(const SpriteObject&) const = default;
};

}  // namespace gumdrop::targets
