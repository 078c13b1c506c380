// The plus-five-seconds marker a plain candy may carry in a time-limited level. Destroying the
// candy collects it: the marker leaves the candy, plays its collect animation, gives the level
// five more seconds while play is on, and is given back (or removed) a second later.
//
// Template fields: "sprite" (path of the child whose sorting order follows the candy's picture).
#pragma once

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::engine {
class SceneObject;
class SpriteRenderer;
class Transform;
}  // namespace gumdrop::engine

namespace gumdrop::items {

class PlusFiveBonus : public engine::Component {
  GUMDROP_COMPONENT(PlusFiveBonus)
 public:
  static constexpr int kExtraSeconds = 5;

  engine::Ref<engine::SceneObject> sprite;

  /// Keeps the marker's picture drawn just over `target` (the candy's picture).
  void BindTo(engine::SpriteRenderer* target);
  /// Collects the marker (see the class comment).
  void Destroy();
  /// The candy left the field without being destroyed (a conversion, a quiet removal): the
  /// marker goes back where it lives at once, collecting nothing.
  void GiveBack();

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;

 private:
  engine::Task RemoveLater();
  /// Back to the pool (or freed when it did not come from one).
  void Remove();
  engine::Ref<engine::SceneObject> home_;  // where the marker lives while it is not on a candy
};

}  // namespace gumdrop::items
