// What the controller answers the map: the map sits below the controller and reads the data kept
// across reloads through LevelState.
#include "core/CrosssceneData.h"
#include "core/LevelManager.h"

namespace gumdrop::core {

bool LevelManager::LevelWonThisRun() const {
  return CrosssceneData::win;
}

}  // namespace gumdrop::core
