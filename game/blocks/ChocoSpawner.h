// A chocolate spawner layer: the cell it lies on counts as a hole for items, and the spawner
// makes growing blocks appear around it. As a layer it follows every rule of a Square; its
// it spawns no growing blocks (the end of a turn does not grow chocolate).
#pragma once

#include "blocks/Square.h"

namespace gumdrop::blocks {

class ChocoSpawner : public Square {
  GUMDROP_COMPONENT(ChocoSpawner)
};

}  // namespace gumdrop::blocks
