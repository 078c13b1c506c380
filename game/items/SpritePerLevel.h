// One set of colour pictures of an item (index = colour), for the levels numbered `level`; a
// level without its own set uses the first one, so a level may bring its own candy artwork.
#pragma once

#include <vector>

#include "gumdrop/engine/Resources.h"

namespace gumdrop::items {

struct SpritePerLevel {
  int level = 1;
  std::vector<const engine::Sprite*> Sprites;
};

}  // namespace gumdrop::items
