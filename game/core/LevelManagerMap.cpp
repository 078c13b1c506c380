// What the controller answers the map: the map sits below the controller and reads the data kept
// across reloads through LevelState.
#include "core/LevelManager.h"
#include "level/CrosssceneData.h"

namespace gumdrop::core {

bool LevelManager::LevelWonThisRun() const {
  return level::CrosssceneData::win;
}

}  // namespace gumdrop::core
