// A chocolate spawner layer: the cell it lies on counts as a hole for items, and the spawner
// makes growing blocks appear around it. As a layer it follows every rule of a Square; its
// spawning comes with the growing-blocks rules.
#pragma once

#include "blocks/Square.h"

namespace gumdrop::blocks {

class ChocoSpawner : public Square {
  GUMDROP_COMPONENT(ChocoSpawner)
};

}  // namespace gumdrop::blocks
