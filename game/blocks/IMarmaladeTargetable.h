// A target a marmalade flight may choose (an item or a square): the flight marks it so that
// no second flight picks it and so that the hit destroys it whatever else holds it.
#pragma once

namespace gumdrop::engine {
class SceneObject;
}

namespace gumdrop::items {
class Item;
}

namespace gumdrop::blocks {

class IMarmaladeTargetable {
 public:
  virtual ~IMarmaladeTargetable() = default;
  virtual engine::SceneObject* GetMarmaladeTarget() const = 0;
  virtual void SetMarmaladeTarget(engine::SceneObject* target) = 0;
  virtual engine::SceneObject* GetSceneObject() const = 0;
  virtual items::Item* GetItem() const = 0;
};

}  // namespace gumdrop::blocks
