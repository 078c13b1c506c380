#include "level/ItemForEditor.h"

namespace gumdrop::level {

void ItemForEditor::SetColor(int32_t color, int32_t currentLevel) {
  (void)currentLevel;  // only the editor's preview depends on the level's colour set
  Color = color;
}

}  // namespace gumdrop::level
