// The chocolate spawners' registry of a level: each chocolate spawner registers under a key, and
// each turn one registered spawner is drawn to grow. The level controller carries it (so
// `LevelManager::THIS->SubScribeChocoSpread()` is the spawners' way in).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gumdrop/engine/Object.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::spawner {

class ChocoSpreadRegistry {
 public:
  /// Each chocolate spawner's key and the growing blocks it made.
  std::map<std::string, std::vector<engine::Ref<blocks::Square>>> IfanythrivingBlock;
  /// The key number of the spawner that grows this turn (0 while none is registered).
  int Res = 0;
  /// The last key handed out: keys count up from "1" and are never given twice, so a spawner
  /// registered after another one went never takes (and empties) a key still in use.
  int lastChocoSpreadKey = 0;
  std::string SubScribeChocoSpread();
  void UnSubscribeChocoSpread(const std::string& key);
  /// Draws this turn's spawner among those registered, each as likely.
  void GenerateRandom();
  /// Whether the spawner of `key` is the one that makes the turn's draw: the earliest one
  /// still registered.
  bool DrawsChocoSpread(const std::string& key) const;
  int Getint() const { return Res; }
};

}  // namespace gumdrop::spawner
