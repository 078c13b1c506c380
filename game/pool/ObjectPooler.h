// The scene-wide object pool. Items on the field and short-lived effects (splashes, score
// numbers, replacement flashes) are instances of templates kept here: taken out with
// GetPooledObject, given back with PutBack, never created and freed one by one during a level.
//
// A pooled instance is a clone of its row's template, tagged with the template's name (its
// PoolBehaviour), parented under its row's grouping object and inactive while free. The search
// for a free instance is a scan in creation order, so the oldest free instance is reused first;
// a row marked `shouldExpand` grows by one instance when a request finds none free.
//
// One pool per scene; `Instance` is the one enabled last (a Ref, so it reads null once that
// pool's scene is gone).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/WorldLocal.h"
#include "pool/ObjectPoolItem.h"
#include "pool/PoolBehaviour.h"
#include "pool/PoolerScriptable.h"

namespace gumdrop::pool {

class ObjectPooler : public engine::Component {
  GUMDROP_COMPONENT(ObjectPooler)
 public:
  static inline engine::WorldLocal<engine::Ref<ObjectPooler>> Instance;
  static constexpr const char* DefaultRootObjectPoolName = "Pooled Objects";

  std::string rootPoolName = DefaultRootObjectPoolName;
  /// Every instance this pool made and that still exists, in creation order.
  std::vector<engine::Ref<PoolBehaviour>> pooledObjects;
  std::vector<ObjectPoolItem> itemsToPool;
  std::shared_ptr<const PoolerScriptable> PoolSettings;
  /// Where the settings come from; "" when the rows are given in code (tools, tests).
  std::string settingsPath = PoolerScriptable::kPath;

  /// Reads the settings asset into `itemsToPool` and resolves each row's template. A missing
  /// asset leaves `PoolSettings` null and the rows as they were.
  void LoadFromScriptable();

  /// A free instance tagged `tag`, set active or not by `active`; with `canBeActive` an instance
  /// in use qualifies too. Null when none is free and no row of that tag may grow.
  engine::SceneObject* GetPooledObject(std::string_view tag,
                                       const engine::Object* activatedBy = nullptr,
                                       bool active = true, bool canBeActive = false);
  /// Gives an instance back: it is deactivated and its animated part gets unit scale again.
  void PutBack(engine::SceneObject* obj);
  /// Deactivates every pooled instance in the scene tagged `tag`.
  void HideObjects(std::string_view tag);
  /// Destroys every instance of this pool tagged `tag`.
  void DestroyObjects(std::string_view tag);
  /// Drops entries whose instance no longer exists; the rest keep their order.
  void ClearNullElements();

  PoolBehaviour* CreatePooledObject(const ObjectPoolItem& item);
  engine::SceneObject* GetParentPoolObject(const std::string& objectPoolName);

  /// Creates the instances each row asks for up front (what the first frame does).
  void WarmUp();

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// The falling log's switch: only inside a level scene whose debug settings ask for it.
  static bool FallingLogOn();

  // When the last sweep of dead entries left every entry live: while the World's registry has
  // made no handle null since and the list has the same length, a sweep would drop nothing.
  // A copied pool sweeps afresh.
  struct Swept {
    Swept() = default;
    Swept(const Swept&) {}
    Swept& operator=(const Swept&) {
      registry = 0;
      return *this;
    }
    uint32_t registry = 0;  // the registry's number; 0 for no sweep yet
    uint64_t invalidations = 0;
    size_t size = 0;
  };
  Swept swept_;
};

}  // namespace gumdrop::pool
