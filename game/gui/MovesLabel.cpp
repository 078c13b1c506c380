#include "gui/MovesLabel.h"

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/TextLabel.h"
#include "level/LevelData.h"
#include "level/LevelState.h"

namespace gumdrop::gui {

using level::LevelState;

namespace {

// Texts 41 and 77 of the language files. The game ships no language file, so the captions are
// their English texts; the label's own authored text cannot serve, since one label serves both
// kinds of level.
constexpr const char* kMovesCaption = "Moves";  // text 41
constexpr const char* kTimeCaption = "Time";    // text 77

}  // namespace

void MovesLabel::OnEnable() {
  LevelState* lm = LevelState::THIS;
  if (lm && lm->levelData && lm->levelLoaded) {
    Reset();
    return;
  }
  StopWaiting();
  // A handle, not `this`: the event outlives the label, and a handle reads null once the label
  // is gone.
  engine::Ref<MovesLabel> self(this);
  levelLoadedToken_ = LevelState::OnLevelLoaded.Subscribe([self] {
    if (MovesLabel* label = self.get()) label->Reset();
  });
}

void MovesLabel::OnDisable() {
  StopWaiting();
}

void MovesLabel::OnDestroy() {
  StopWaiting();
}

void MovesLabel::StopWaiting() {
  if (levelLoadedToken_ == 0) return;
  LevelState::OnLevelLoaded.Unsubscribe(levelLoadedToken_);
  levelLoadedToken_ = 0;
}

void MovesLabel::Reset() {
  LevelState* lm = LevelState::THIS;
  if (!lm || !lm->levelData) return;
  auto* label = gameObject()->GetComponent<engine::TextLabel>();
  if (!label) return;
  label->text = lm->levelData->limitType == level::LIMIT::TIME ? kTimeCaption : kMovesCaption;
}

}  // namespace gumdrop::gui
