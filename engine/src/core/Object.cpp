/*
 * Gives each object a slot in a registry and an id made of slot index, generation and registry
 * serial. Registering fills a slot, invalidating ends the id while the object still exists, and
 * releasing frees the slot for reuse. The generation moves on when an id ends, so an old id
 * doesn't match the slot's next object, and the serial keeps ids of different registries apart.
 */
#include "gumdrop/engine/Object.h"

#include <atomic>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace gumdrop::engine {

namespace {
// Registry numbers only ever grow; 0 is no registry (the null id).
std::atomic<uint32_t> g_nextRegistrySerial{1};
}  // namespace

Object::Object() : registry_(&ObjectRegistry::Current()) {
  registry_->Register(this);
}
Object::Object(ObjectRegistry& registry) : registry_(&registry) {
  registry_->Register(this);
}
// A copy is a new object: it takes its own slot and id in the current registry, not the source's.
Object::Object(const Object&) : registry_(&ObjectRegistry::Current()) {
  registry_->Register(this);
}
Object::~Object() {
  registry_->Release(this);
}

Object* ObjectRegistry::FindDetached(const ObjectId& id) {
  return detail::DetachedRegistry().Find(id);
}

bool Object::IsAlive() const {
  return registry_->Find(id_) == this;
}

ObjectRegistry::ObjectRegistry() : serial_(g_nextRegistrySerial.fetch_add(1)) {}
ObjectRegistry::~ObjectRegistry() = default;

uint32_t ObjectRegistry::TakeSlot() {
  if (!freeList_.empty()) {
    uint32_t i = freeList_.back();
    freeList_.pop_back();
    return i;
  }
  slots_.push_back(Slot{});
  return static_cast<uint32_t>(slots_.size() - 1);
}

void ObjectRegistry::Register(Object* obj) {
  obj->instanceId_ = nextInstanceId_++;
  // A pending id, marked by a non-zero generation, goes to the next object registered and is
  // cleared at once so that no second object gets it.
  if (pendingBind_.generation != 0) {
    ObjectId id = pendingBind_;
    pendingBind_ = {};
    Slot& s = slots_[id.index];
    s.object = obj;
    s.reserved = false;
    obj->id_ = id;
  } else {
    uint32_t i = TakeSlot();
    Slot& s = slots_[i];
    s.object = obj;
    obj->id_ = {i, s.generation, serial_};
  }
  ++live_;
}

void ObjectRegistry::Release(Object* obj) {
  ObjectId id = obj->id_;
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  // The slot may already have been invalidated (generation bumped); it is ours until freed.
  if (s.object == obj) {
    s.object = nullptr;
    ++s.generation;
    // Generation 0 means no id, so a wrapped counter skips it.
    if (s.generation == 0) s.generation = 1;
    ++handleChanges_;
  }
  freeList_.push_back(id.index);
  --live_;
}

void ObjectRegistry::Invalidate(Object* obj) {
  ObjectRegistry& r = *obj->registry_;
  ObjectId id = obj->id_;
  if (id.index == 0 || id.index >= r.slots_.size()) return;
  Slot& s = r.slots_[id.index];
  // A second call stops here, so the generation moves once per ended id.
  if (s.object != obj || s.generation != id.generation) return;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  s.object = nullptr;  // the slot stays taken until Release puts it on the free list
  ++r.handleChanges_;
}

void ObjectRegistry::Adopt(Object* obj) {
  if (obj->registry_ == this) return;
  // Asked first, because Release empties the slot that IsAlive looks at.
  bool alive = obj->IsAlive();
  // Release needs the old id, which Register overwrites. An object that was already invalidated is
  // invalidated again afterwards, or the move would bring it back to life.
  obj->registry_->Release(obj);
  obj->registry_ = this;
  Register(obj);
  if (!alive) Invalidate(obj);
}

// Takes a slot before its object exists, so the id can be handed out early; the live count rises
// only at Register.
ObjectId ObjectRegistry::Reserve() {
  uint32_t i = TakeSlot();
  Slot& s = slots_[i];
  s.reserved = true;
  return {i, s.generation, serial_};
}

ObjectId ObjectRegistry::Remap(ObjectId id) const {
  if (!remap_) return id;
  auto it = remap_->map.find(id.Packed());
  return it == remap_->map.end() ? id : it->second;
}

}  // namespace gumdrop::engine
