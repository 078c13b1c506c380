#include "gumdrop/engine/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

// --- Transform ---

Transform* Transform::GetChild(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Engine", "\"" + owner_->name + "\" can't become a child of its own descendant");
    return;
  }
  bool wasActive = owner_->activeInHierarchy();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  ValueChanged();  // under other parents: the kept world values no longer hold
  owner_->RefreshActiveInHierarchy();
  // Moved under a dying object: it dies with it (handles read null at once, hooks at release).
  if (parent_ && parent_->owner_->destroyed_ && !owner_->destroyed_)
    owner_->world_->MarkDestroyed(owner_);
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
    localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  owner_->PropagateActive(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (!c->owner_->destroyed() && c->owner_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

namespace {
bool SameBits(const Vec3& a, const Vec3& b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}
}  // namespace

void Transform::MarkStale() const {
  stale_ = true;
  for (TransformWatch* w = watches_; w; w = w->nextWatch_) w->TransformChanged();
  for (const Transform* c : children_)
    if (!c->stale_) c->MarkStale();
}

void Transform::AddWatch(TransformWatch* w) {
  w->nextWatch_ = watches_;
  watches_ = w;
}

void Transform::RemoveWatch(TransformWatch* w) {
  for (TransformWatch** at = &watches_; *at; at = &(*at)->nextWatch_)
    if (*at == w) {
      *at = w->nextWatch_;
      w->nextWatch_ = nullptr;
      return;
    }
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = local;
  for (const Transform* t = this; t; t = t->parent_) {
    p = t->localPosition.get() + t->localRotation->Rotate(Vec3::Scale(t->localScale, p));
    // The rest of the walk from exactly the own local position is the kept world position
    // (a collider's centre with no offset).
    if (t->parent_ && SameBits(p, t->localPosition)) return t->position();
  }
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation->Inverse().Rotate(p - localPosition);
  const Vec3 s = localScale;
  auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? 0.0f : a / b; };
  return {div(p.x, s.x), div(p.y, s.y), div(p.z, s.z)};
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  Refresh();
  if (!(kept_ & kPosition)) {
    position_ = parent_->TransformPoint(localPosition);
    kept_ |= kPosition;
  }
  return position_;
}

void Transform::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation;
  Refresh();
  if (!(kept_ & kRotation)) {
    rotation_ = parent_->rotation() * localRotation;
    kept_ |= kRotation;
  }
  return rotation_;
}

void Transform::SetRotation(Quat world) {
  localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale;
  Refresh();
  if (!(kept_ & kLossyScale)) {
    Vec3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale);
    lossyScale_ = s;
    kept_ |= kLossyScale;
  }
  return lossyScale_;
}

// --- SceneObject ---

SceneObject::SceneObject(World* world, std::string n)
    : Object(world->registry()), name(std::move(n)), world_(world), transform_(this) {}

SceneObject::~SceneObject() = default;

void SceneObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_.parent_;
  bool now = activeSelf_ && !isTemplate_ && (!p || p->owner_->activeInHierarchy_);
  activeInHierarchy_ = now;
  for (Transform* ch : transform_.children_) {
    SceneObject* c = ch->owner_;
    // A child already inactive stays so, with its subtree, while this one is inactive.
    if (now || c->activeInHierarchy_) c->RefreshActiveInHierarchy();
  }
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  World::Scope here(*world_);
  bool was = activeInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  PropagateActive(was);
}

void SceneObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (wasActive == now || destroyed_) return;
  if (now) {
    world_->Activate(this);
  } else {
    SetSleeping(false);  // an object put away wakes, with all under it: it comes back awake
    world_->Deactivate(this, true);
  }
}

namespace detail {
// Counts the changes of any object's sleep, so that a query can tell when the colliders it
// leaves out must be sorted again (Physics2D). One for the process: a change in one game only
// makes the others sort their colliders once more.
std::atomic<uint64_t> g_sleepChanges{0};
uint64_t SleepChanges() {
  return g_sleepChanges.load(std::memory_order_relaxed);
}
}  // namespace detail

void SceneObject::SetSleeping(bool sleeping) {
  if (sleeping_ != sleeping) detail::g_sleepChanges.fetch_add(1, std::memory_order_relaxed);
  sleeping_ = sleeping;
  for (auto& c : components_) {
    const bool wakes = c->asleep_ && !sleeping;
    c->asleep_ = sleeping;
    if (wakes && c->live_) world_->Rejoin(c.get());  // back on the frame's walks
  }
  for (Transform* ch : transform_.children_) ch->owner_->SetSleeping(sleeping);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
  World::Scope here(*world_);
  Component* raw = c.get();
  // Made while another World (or none) was current: it takes its slot in this one's registry.
  world_->registry().Adopt(raw);
  raw->owner_ = this;
  raw->asleep_ = sleeping_;
  components_.push_back(std::move(c));
  world_->RegisterBehaviour(raw);
  if (destroyed_) {
    // Added to a dying object: it goes with it, and its OnDestroy runs at the release.
    raw->destroyed_ = true;
    ObjectRegistry::Invalidate(raw);
    if (hooksRun_) {
      hooksRun_ = false;
      world_->dying_.push_back(this);
    }
    return raw;
  }
  if (!isTemplate_ && !destroyed_ && activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->live_ && !raw->destroyed_ && activeInHierarchy()) {
      raw->live_ = true;
      world_->Rejoin(raw);
      raw->OnEnable();
    }
  }
  return raw;
}

bool SceneObject::SendMessage(std::string_view method, const std::string& arg) {
  World::Scope here(*world_);
  bool handled = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_ && c->OnMessage(method, arg)) handled = true;
  }
  if (!handled) Log::Warning("Engine", "\"" + name + "\" has no handler " + std::string(method));
  return handled;
}

SceneObject* SceneObject::Find(std::string_view path) const {
  Transform* t = transform_.Find(path);
  return t ? t->gameObject() : nullptr;
}

}  // namespace gumdrop::engine
