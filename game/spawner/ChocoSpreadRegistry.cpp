/*
 * Keeps the set of live chocolate spawners and picks one of them per draw. Keys are counted-up
 * numbers stored as text, and both the draw and the choice of who draws rely on putting them back
 * in number order. GenerateRandom leaves its result in Res, which Getint hands out.
 */
#include "spawner/ChocoSpreadRegistry.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "gumdrop/engine/Random.h"

namespace gumdrop::spawner {

std::string ChocoSpreadRegistry::SubScribeChocoSpread() {
  std::string key = std::to_string(++lastChocoSpreadKey);
  IfanythrivingBlock[key] = {};
  return key;
}

void ChocoSpreadRegistry::UnSubscribeChocoSpread(const std::string& key) {
  IfanythrivingBlock.erase(key);
}

namespace {
// The registered keys in the order the spawners registered (the keys are counted up in
// decimal, so a shorter key is an earlier one).
std::vector<std::string> KeysInOrder(
    const std::map<std::string, std::vector<engine::Ref<blocks::Square>>>& reg) {
  std::vector<std::string> keys;
  for (const auto& [key, blocks] : reg) keys.push_back(key);
  // The map sorts its keys as text, giving "1", "10", "2"; comparing lengths first gives "1", "2",
  // "10".
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return keys;
}
}  // namespace

void ChocoSpreadRegistry::GenerateRandom() {
  std::vector<std::string> keys = KeysInOrder(IfanythrivingBlock);
  if (keys.empty()) {
    Res = 0;
    return;
  }
  // The pick is a position from 1 to the number of keys, while Res takes the key's own number:
  // with keys 2, 5 and 11, a pick of 3 sets Res to 11.
  int pick = engine::Random::Shared().Range(1, static_cast<int>(keys.size()) + 1);
  const std::string& key = keys[static_cast<size_t>(pick - 1)];
  int number = 0;
  std::from_chars(key.data(), key.data() + key.size(), number);
  Res = number;
}

bool ChocoSpreadRegistry::DrawsChocoSpread(const std::string& key) const {
  std::vector<std::string> keys = KeysInOrder(IfanythrivingBlock);
  return !keys.empty() && keys.front() == key;
}

}  // namespace gumdrop::spawner
