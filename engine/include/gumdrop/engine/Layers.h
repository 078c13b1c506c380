// Named object layers (for 2D queries) and named sorting layers (for drawing order).
//
// Layer names are registered on first use, up to 32; "Default" is 0 and "UI" is 5. Sorting
// layers are drawn in the order they are registered ("Default" first) unless SetSortingOrder
// gives the whole order, as the game's data does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace gumdrop::engine {

class Layers {
 public:
  /// The layer index of a name, registering it when new; -1 when all 32 are taken.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  /// Bit mask of the named layers.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t kAll = 0xffffffffu;
};

class SortingLayers {
 public:
  /// Position of a sorting layer in drawing order (registering it last when new).
  static int Rank(std::string_view name);
  /// Replaces the drawing order with these names, in order.
  static void SetOrder(const std::vector<std::string>& names);
  static const std::vector<std::string>& Order();
};

}  // namespace gumdrop::engine
