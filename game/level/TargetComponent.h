// Marks a goal object on the field (a goal item or a goal block layer). When the object is
// destroyed the goals hear of it through OnDestroyEvent, unless the application is quitting.
#pragma once

#include <functional>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::targets {

class TargetComponent : public engine::Component {
  GUMDROP_COMPONENT(TargetComponent)

 public:
  using DestroyHandler = std::function<void(engine::SceneObject*)>;

  bool quit = false;

  /// Adds a listener for destroyed goal objects; returns an id for Unsubscribe.
  static int Subscribe(DestroyHandler handler);
  static void Unsubscribe(int id);

 protected:
  void OnDestroy() override;
};

}  // namespace gumdrop::targets
