/*
 * Maps layer names to the 32 bits of a mask, and sorting-layer names to their rank in a list. Both
 * tables belong to the current World. Asking for an unknown name changes them: a layer name claims
 * a free slot and a sorting name goes to the end, so the numbers depend on the order of first use.
 */
#include "gumdrop/engine/Layers.h"

#include <algorithm>
#include <array>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::engine {

namespace {
using LayerTable = std::array<std::string, 32>;

LayerTable BuiltInLayers() {
  LayerTable n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  return n;
}

// Names are given layers as a game first asks for them, so each World keeps its own tables.
const WorldLocal<LayerTable> g_layers{BuiltInLayers()};
const WorldLocal<std::vector<std::string>> g_sorting{std::vector<std::string>{"Default"}};

LayerTable& LayerNames() {
  return g_layers.get();
}

std::vector<std::string>& SortingNames() {
  return g_sorting.get();
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  auto& names = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  // New names start at 8 although 3, 6 and 7 are empty too: in a fresh table the first unknown
  // name gets 8, the next 9.
  for (int i = 8; i < 32; ++i)
    if (names[static_cast<size_t>(i)].empty()) {
      names[static_cast<size_t>(i)] = std::string(name);
      return i;
    }
  Log::Error("Engine", "no free layer for \"" + std::string(name) + "\"");
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // "Default" and "UI" give 1 | 32 = 33; a name that found no free layer adds no bit.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

int SortingLayers::Rank(std::string_view name) {
  auto& names = SortingNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

void SortingLayers::SetOrder(const std::vector<std::string>& order) {
  auto& names = SortingNames();
  // A name left out, "Default" aside, loses its rank and goes to the end when Rank next meets it.
  names = order;
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
}

const std::vector<std::string>& SortingLayers::Order() {
  return SortingNames();
}

}  // namespace gumdrop::engine
