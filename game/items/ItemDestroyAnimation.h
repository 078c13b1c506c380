// The timed explosion of a package, on the package's object: the effect around it at once, the
// 3 x 3 block 0.35 s later, the package's picture gone 0.2 s after that and the package itself
// 0.5 s later. `started` keeps one package from exploding twice at once; it is cleared at the end
// (and whenever the object goes back to the pool), so a pooled package can explode again later.
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class Item;

class ItemDestroyAnimation : public engine::Component {
  GUMDROP_COMPONENT(ItemDestroyAnimation)
 public:
  /// The package itself (found on the first frame, or when first needed).
  engine::Ref<Item> item;
  /// An explosion sequence is running.
  bool started = false;
  /// The effect placed at the package (pool tag = the template's name).
  std::string explosionAround = "Prefabs/Effects/_ExplosionAround";

  /// Starts the sequence with `item1`'s square as the centre (nothing while one runs).
  void DestroyPackage(Item* item1);

  /// Fields: "explosionAround" (template path).
  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  engine::Task Explode(engine::Ref<Item> item1, engine::Ref<blocks::Square> centre);
  void PlaceExplosionAround();
};

}  // namespace gumdrop::items
