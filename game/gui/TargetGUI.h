// One entry of the goal panel on the level screen and the start menu: the picture of the goal
// and what is left of it, refreshed every frame; the entry hides while the level has no goal at
// its place. `index` is the goal's place among the level's goals as the panel orders them.
#pragma once

#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"

namespace gumdrop::engine {
class SpriteRenderer;
class TextLabel;
}  // namespace gumdrop::engine
namespace gumdrop::level {
class IGoalCounter;
}

namespace gumdrop::gui {

class TargetGUI : public engine::Component {
  GUMDROP_COMPONENT(TargetGUI)
 public:
  int index = 0;

  TargetGUI() = default;
  /// A copy shows the same goal place and finds its own parts.
  TargetGUI(const TargetGUI& o) : Component(o), index(o.index) {}

  /// Fields: "index" (0 or more).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

  /// The current World's entries that have woken, in the order they woke (an entry joins when
  /// it wakes, the first time it is active, so every entry that is active and enabled is here,
  /// once); those destroyed since read null.
  static const std::vector<engine::Ref<TargetGUI>>& Woken();

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<level::IGoalCounter*> goals_;  // refilled every frame
  // The entry's picture, and the label of its "Count" child, as GetComponent finds them: kept
  // while they live (a component added later comes after them, so the first stays the first).
  engine::Ref<engine::SpriteRenderer> image_;
  engine::Ref<engine::SceneObject> countObj_;
  engine::Ref<engine::TextLabel> text_;
};

}  // namespace gumdrop::gui
