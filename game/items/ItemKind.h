// The part every concrete kind of item shares: the two switches of IItemInterface (whether an
// explosion may destroy it and whether it stays put at the start) and the plain destruction
// effect — the square under the item loses one block layer and the item goes on to DestroyDelay.
// A kind with an effect of its own overrides Destroy.
//
// Template fields: those of Item, plus "ActivateByExplosion" and "StaticOnStart".
#pragma once

#include "items/IItemInterface.h"
#include "items/Item.h"
#include "level/Vocabulary.h"

namespace gumdrop::items {

class ItemKind : public Item, public IItemInterface {
 public:
  bool ActivateByExplosion = true;
  bool StaticOnStart = false;

  void Destroy(Item* item1, Item* item2) override;
  engine::SceneObject* GetSceneObject() const override { return gameObject(); }
  bool IsCombinable() const override { return Combinable; }
  bool IsExplodable() const override { return ActivateByExplosion; }
  void SetExplodable(bool explodable) override { ActivateByExplosion = explodable; }
  bool IsStaticOnStart() const override { return StaticOnStart; }
  void SetOrder(int order) override;
  Item* GetParentItem() const override;

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

  /// Adds the component class of `kind` to `obj` (ItemSimple for NONE) with that kind set; for
  /// code that makes items without their templates (tools, tests, placeholders).
  static Item* Add(engine::SceneObject* obj, level::ItemsTypes kind);
};

}  // namespace gumdrop::items
