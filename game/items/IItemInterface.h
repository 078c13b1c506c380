// What every concrete kind of item offers: its own destruction effect and the switches the
// field, matching and boosters ask about. A plain candy, each bonus kind, the ingredient, the
// spiral and the time bomb each implement it once, on the item's own object.
#pragma once

namespace gumdrop::engine {
class SceneObject;
}

namespace gumdrop::items {

class Item;

class IItemInterface {
 public:
  virtual ~IItemInterface() = default;
  /// The kind's own effect, run once by the destroy task one frame after the score.
  virtual void Destroy(Item* item1, Item* item2) = 0;
  virtual engine::SceneObject* GetSceneObject() const = 0;
  virtual bool IsCombinable() const = 0;
  virtual bool IsExplodable() const = 0;
  virtual void SetExplodable(bool explodable) = 0;
  virtual bool IsStaticOnStart() const = 0;
  /// Sorting order of the item's sprites.
  virtual void SetOrder(int order) = 0;
  /// The item in this object's parents (the item itself for a top-level kind).
  virtual Item* GetParentItem() const = 0;
};

}  // namespace gumdrop::items
