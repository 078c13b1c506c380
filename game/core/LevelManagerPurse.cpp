// What the purse asks of the level controller (through level::LevelState): the start menu of a
// level chosen on the map.
#include "core/LevelManager.h"
#include "gui/MenuReference.h"

namespace gumdrop::core {

void LevelManager::OpenLevelMenu(int num) {
  MenuPlayEvent();
  LoadLevel();
  // A level that can't be loaded has no goals to show and can't be played: the player is told
  // why instead of being offered it.
  if (!levelData) {
    ShowLevelError(num, levelLoadError);
    return;
  }
  gui::MenuReference::Show("MenuPlay");
}

}  // namespace gumdrop::core
