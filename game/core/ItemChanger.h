// A development aid on the game camera: the item picked with the secondary button is held here
// and described in the log, so a developer can see what the game thinks an item is (its kind,
// colour and square) while play goes on.
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::items {
class Item;
}

namespace gumdrop::core {

class ItemChanger : public engine::Component {
  GUMDROP_COMPONENT(ItemChanger)
 public:
  engine::Ref<items::Item> item;

  void SetItem(items::Item* picked);
};

}  // namespace gumdrop::core
