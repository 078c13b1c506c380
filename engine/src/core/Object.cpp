#include "gumdrop/engine/Object.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace gumdrop::engine {

namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  bool reserved = false;
};

// The registry is used from the main thread only (objects never live on other threads).
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: index 0 with generation 0 is null
  std::vector<uint32_t> freeList;
  size_t live = 0;
  int32_t nextInstanceId = 1;
  ObjectId pendingBind{};
  const ObjectRegistry::RemapTable* remap = nullptr;
};

Registry& R() {
  static Registry r;
  return r;
}

uint32_t TakeSlot() {
  Registry& r = R();
  if (!r.freeList.empty()) {
    uint32_t i = r.freeList.back();
    r.freeList.pop_back();
    return i;
  }
  r.slots.push_back(Slot{});
  return static_cast<uint32_t>(r.slots.size() - 1);
}

}  // namespace

Object::Object() { ObjectRegistry::Register(this); }
Object::Object(const Object&) { ObjectRegistry::Register(this); }
Object::~Object() { ObjectRegistry::Release(this); }

bool Object::IsAlive() const { return ObjectRegistry::Get(id_) == this; }

void ObjectRegistry::Register(Object* obj) {
  Registry& r = R();
  obj->instanceId_ = r.nextInstanceId++;
  if (r.pendingBind.generation != 0) {
    ObjectId id = r.pendingBind;
    r.pendingBind = {};
    Slot& s = r.slots[id.index];
    s.object = obj;
    s.reserved = false;
    obj->id_ = id;
  } else {
    uint32_t i = TakeSlot();
    Slot& s = r.slots[i];
    s.object = obj;
    obj->id_ = {i, s.generation};
  }
  ++r.live;
}

void ObjectRegistry::Release(Object* obj) {
  Registry& r = R();
  ObjectId id = obj->id_;
  if (id.index == 0 || id.index >= r.slots.size()) return;
  Slot& s = r.slots[id.index];
  // The slot may already have been invalidated (generation bumped); it is ours until freed.
  if (s.object == obj) {
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
  }
  r.freeList.push_back(id.index);
  --r.live;
}

Object* ObjectRegistry::Get(ObjectId id) {
  if (id.generation == 0) return nullptr;
  Registry& r = R();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

void ObjectRegistry::Invalidate(Object* obj) {
  Registry& r = R();
  ObjectId id = obj->id_;
  if (id.index == 0 || id.index >= r.slots.size()) return;
  Slot& s = r.slots[id.index];
  if (s.object != obj || s.generation != id.generation) return;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  s.object = nullptr;  // the slot stays taken until Release puts it on the free list
}

size_t ObjectRegistry::LiveCount() { return R().live; }

ObjectId ObjectRegistry::Reserve() {
  Registry& r = R();
  uint32_t i = TakeSlot();
  Slot& s = r.slots[i];
  s.reserved = true;
  return {i, s.generation};
}

void ObjectRegistry::BindNextObject(ObjectId reserved) { R().pendingBind = reserved; }

void ObjectRegistry::SetRemap(const RemapTable* table) { R().remap = table; }

bool ObjectRegistry::Remapping() { return R().remap != nullptr; }

ObjectId ObjectRegistry::Remap(ObjectId id) {
  const RemapTable* t = R().remap;
  if (!t) return id;
  auto it = t->map.find(id.Packed());
  return it == t->map.end() ? id : it->second;
}

}  // namespace gumdrop::engine
