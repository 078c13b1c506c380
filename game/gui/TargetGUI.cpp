/*
 * Shows one goal of the level as a picture and the amount left, refreshed at every Update from the
 * level controller's data. `index` picks the goal from the list that GetTargetContainersForUI
 * fills; with no goal at that place the picture is hidden and the text blanked. Awake also records
 * the entry in a list kept per World, which Woken hands out.
 */
#include "gui/TargetGUI.h"

#include <string>
#include <vector>

#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/LevelState.h"
#include "level/TemplateFields.h"
#include "targets/FieldGoalCounter.h"
#include "targets/TargetCounter.h"

namespace gumdrop::gui {

namespace {
// Goals whose amount is what the fields show (blocks to clear, squares to cover).
bool CountedOnTheField(const level::IGoalCounter& goal) {
  // Star goals and ReachBottom goals are left out, so their amount shows even before the field is
  // built.
  return goal.targetLevel.setCount == level::SetCount::FromLevel && !goal.IsTargetStars() &&
         goal.collectingAction != level::CollectingTypes::ReachBottom;
}
// Each World's woken entries.
const engine::WorldLocal<std::vector<engine::Ref<TargetGUI>>> kWoken;
}  // namespace

const std::vector<engine::Ref<TargetGUI>>& TargetGUI::Woken() {
  return kWoken.get();
}

void TargetGUI::Awake() {
  std::vector<engine::Ref<TargetGUI>>& woken = kWoken.get();
  // Handles of destroyed entries read null and are dropped at each wake, so the list does not keep
  // growing. Between wakes it can still hold null handles, so a user of Woken must test each one.
  std::erase_if(woken, [](const engine::Ref<TargetGUI>& r) { return !r; });
  woken.emplace_back(this);
}

void TargetGUI::Update() {
  const level::LevelState* lm = level::LevelState::THIS;
  // The list is a member so that its memory can be reused from one Update to the next. It is
  // cleared when there is no level, so no goal pointer of an earlier level is read.
  std::vector<level::IGoalCounter*>& goals = goals_;
  if (lm && lm->levelData)
    lm->levelData->GetTargetContainersForUI(goals);
  else
    goals.clear();
  // With two goals, index 0 and 1 find one and index 2 gives null. The cast needs an index of 0 or
  // more, which Load checks.
  level::IGoalCounter* goal =
      index < static_cast<int>(goals.size()) ? goals[static_cast<size_t>(index)] : nullptr;
  engine::SpriteRenderer* image = image_.get();
  if (!image) image_ = image = GetComponent<engine::SpriteRenderer>();
  engine::SceneObject* countObj = gameObject()->Find("Count");
  engine::TextLabel* text = nullptr;
  if (countObj) {
    // The remembered label counts only while "Count" is still the same object; a replaced child
    // has its label looked up anew.
    text = countObj_.get() == countObj ? text_.get() : nullptr;
    if (!text) {
      countObj_ = countObj;
      text_ = text = countObj->GetComponent<engine::TextLabel>();
    }
  }
  if (image) {
    image->SetEnabled(goal && goal->extraObject);
    if (goal && goal->extraObject) image->sprite = goal->extraObject;
  }
  if (text) {
    if (!goal) {
      text->text.clear();
    } else if (CountedOnTheField(*goal) && !targets::FieldGoalCounter::Current()) {
      // Before the fields are built (the start menu) what such a goal asks for is not known
      // yet: its picture shows without an amount rather than as met.
      text->text.clear();
    } else {
      // Three left shows "3"; zero or less shows "done".
      const int left = goal->GetCount(true);
      text->text = left > 0 ? std::to_string(left) : "done";
    }
  }
}

engine::Status TargetGUI::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"index"});
  int i = index;
  if (f.r().Get("index", i)) {
    if (i < 0)
      f.Error("index", "a goal's place is 0 or more");
    else
      index = i;
  }
  return f.Finish();
}

}  // namespace gumdrop::gui
