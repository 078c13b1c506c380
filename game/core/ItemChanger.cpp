/*
 * Holds the last picked item and logs one line built from its name, type, colour and square as
 * they are at the moment of the call.
 */
#include "core/ItemChanger.h"

#include "blocks/Square.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/Item.h"

namespace gumdrop::core {

void ItemChanger::SetItem(items::Item* picked) {
  item = picked;
  // Null has already replaced the earlier pick; the lines below need a real item.
  if (!picked) return;
  std::string where = "no square";
  if (blocks::Square* sq = picked->square.get())
    where = "column " + std::to_string(sq->col) + ", row " + std::to_string(sq->row);
  engine::Log::Info("ItemChanger", "picked " + picked->gameObject()->name + ": " +
                                       std::string(level::EnumName(picked->currentType)) +
                                       ", colour " + std::to_string(picked->color()) + ", " +
                                       where);
}

}  // namespace gumdrop::core
