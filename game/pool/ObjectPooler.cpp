#include "pool/ObjectPooler.h"

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "level/LevelState.h"
#include "pool/IPoolCounted.h"
#include "system/DebugSettings.h"

namespace gumdrop::pool {

using engine::SceneObject;

namespace {

std::string TextForm(const engine::Object* o) {
  if (!o) return "null";
  if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->name;
  if (auto* c = dynamic_cast<const engine::Component*>(o))
    return c->gameObject() ? c->gameObject()->name + " (" + c->TypeName() + ")" : c->TypeName();
  return "object " + std::to_string(o->GetInstanceID());
}

}  // namespace

void ObjectPooler::OnEnable() {
  LoadFromScriptable();
  Instance = this;
}

void ObjectPooler::Start() {
  WarmUp();
}

void ObjectPooler::OnDestroy() {
  if (Instance == this) Instance.Reset();
}

void ObjectPooler::LoadFromScriptable() {
  if (settingsPath.empty()) return;  // rows given in code
  PoolSettings = engine::Resources::Load<PoolerScriptable>(settingsPath);
  if (!PoolSettings) return;
  itemsToPool = PoolSettings->itemsToPool;
  for (ObjectPoolItem& row : itemsToPool)
    if (!row.objectToPoolPath.empty())
      row.objectToPool = engine::Resources::LoadTemplate(row.objectToPoolPath);
}

void ObjectPooler::WarmUp() {
  ClearNullElements();
  // Rows are handled in order, and each counts every instance of its tag made so far, so a
  // second row with the same template only tops the count up to its own amount.
  for (size_t i = 0; i < itemsToPool.size(); ++i) {
    const SceneObject* templ = itemsToPool[i].objectToPool.get();
    if (!templ) continue;
    int have = 0;
    for (const auto& p : pooledObjects)
      if (p && p->name == templ->name) ++have;
    for (; have < itemsToPool[i].amountToPool; ++have)
      if (!CreatePooledObject(itemsToPool[i])) break;
  }
}

PoolBehaviour* ObjectPooler::CreatePooledObject(const ObjectPoolItem& item) {
  const SceneObject* templ = item.objectToPool.get();
  if (!templ || !gameObject()) return nullptr;
  engine::World& world = *gameObject()->world();
  SceneObject* parent = GetParentPoolObject(item.poolName);
  SceneObject* obj = world.Instantiate(templ, parent);
  auto* marker = obj->AddComponent<PoolBehaviour>();
  marker->name = templ->name;
  obj->SetActive(false);
  pooledObjects.emplace_back(marker);
  return marker;
}

SceneObject* ObjectPooler::GetParentPoolObject(const std::string& objectPoolName) {
  engine::World& world = *gameObject()->world();
  const bool atRoot = objectPoolName == rootPoolName;
  // Grouping objects live under the pool (or at the scene root for the root group); look there
  // rather than across the whole scene, so an unrelated object of the same name is never taken.
  if (!atRoot)
    if (engine::Transform* t = transform().Find(objectPoolName)) return t->gameObject();
  for (SceneObject* root : world.RootObjects())
    if (root->name == objectPoolName && !root->destroyed()) return root;
  return world.CreateObject(objectPoolName, atRoot ? nullptr : gameObject());
}

SceneObject* ObjectPooler::GetPooledObject(std::string_view tag, const engine::Object* activatedBy,
                                           bool active, bool canBeActive) {
  ClearNullElements();
  SceneObject* taken = nullptr;
  for (const auto& ref : pooledObjects) {
    PoolBehaviour* p = ref.get();
    if (!p) continue;
    SceneObject* obj = p->gameObject();
    // In use is active itself: a candy under a field that is switched off is still in use.
    if ((obj->activeSelf() && !canBeActive) || p->name != tag) continue;
    // An item whose package animation still moves its transform must not be handed out yet.
    if (const auto* counted = obj->GetComponent<IPoolCounted>(); counted && !counted->CanBePooled())
      continue;
    taken = obj;
    break;
  }
  if (!taken) {
    if (itemsToPool.empty()) LoadFromScriptable();
    for (const ObjectPoolItem& row : itemsToPool) {
      const SceneObject* templ = row.objectToPool.get();
      if (!templ || templ->name != tag || !row.shouldExpand) continue;
      if (PoolBehaviour* p = CreatePooledObject(row)) taken = p->gameObject();
      break;
    }
  }
  if (FallingLogOn())
    engine::Log::Debug("Falling", TextForm(taken) + " unpooled by " + TextForm(activatedBy));
  if (!taken) return nullptr;
  if (auto* counted = taken->GetComponent<IPoolCounted>()) counted->CountPoolUse();
  taken->SetActive(active);
  return taken;
}

void ObjectPooler::PutBack(SceneObject* obj) {
  if (!obj) return;
  if (FallingLogOn()) engine::Log::Debug("Falling", TextForm(obj) + " pooled");
  obj->SetActive(false);
  // Undo what a destroy animation did to the item's animated part.
  if (auto* counted = obj->GetComponent<IPoolCounted>()) {
    counted->CountPoolUse();
    engine::Transform& t = obj->transform();
    if (t.childCount() > 0) t.GetChild(0)->localScale = {1, 1, 1};
  }
}

void ObjectPooler::HideObjects(std::string_view tag) {
  if (!gameObject()) return;
  for (PoolBehaviour* p : gameObject()->world()->FindObjectsOfType<PoolBehaviour>(true))
    if (p->name == tag) p->gameObject()->SetActive(false);
}

void ObjectPooler::DestroyObjects(std::string_view tag) {
  for (const auto& ref : pooledObjects)
    if (PoolBehaviour* p = ref.get(); p && p->name == tag)
      p->gameObject()->world()->Destroy(p->gameObject());
  ClearNullElements();
}

void ObjectPooler::ClearNullElements() {
  const engine::ObjectRegistry& registry = engine::ObjectRegistry::Current();
  if (swept_.registry == registry.serial() && swept_.invalidations == registry.HandleChanges() &&
      swept_.size == pooledObjects.size())
    return;
  std::erase_if(pooledObjects, [](const engine::Ref<PoolBehaviour>& p) { return !p; });
  swept_.registry = registry.serial();
  swept_.invalidations = registry.HandleChanges();
  swept_.size = pooledObjects.size();
}

bool ObjectPooler::FallingLogOn() {
  const level::LevelState* lm = level::LevelState::THIS;
  const system::DebugSettings* d = lm ? lm->debugSettings() : nullptr;
  return d && d->FallingLog;
}

}  // namespace gumdrop::pool
