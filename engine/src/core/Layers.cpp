#include "gumdrop/engine/Layers.h"

#include <algorithm>
#include <array>

#include "gumdrop/engine/Log.h"

namespace gumdrop::engine {

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

std::vector<std::string>& SortingNames() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  auto& names = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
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
  names = order;
  if (std::find(names.begin(), names.end(), "Default") == names.end())
    names.insert(names.begin(), "Default");
}

const std::vector<std::string>& SortingLayers::Order() { return SortingNames(); }

}  // namespace gumdrop::engine
