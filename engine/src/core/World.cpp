/*
 * Runs a game: it owns the objects, steps them frame by frame and tears them down. Components
 * outside templates are also listed in behaviours_, in lists by type and in the two walks that
 * Step follows for FixedUpdate and Update. Removal goes in phases: MarkDestroyed flags a subtree,
 * RunReleaseHooks calls OnDisable and OnDestroy, and FreeMarked takes the pointers out of the
 * lists before it frees the memory. Lists that a loop may be walking get null gaps, which
 * CompactUpdateLists closes once no loop is left.
 */
#include "gumdrop/engine/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::engine {

namespace detail {

void LocalSlots::Put(size_t index, void* value, void (*destroy)(void*)) {
  if (index >= values_.size()) values_.resize(index + 1, nullptr);
  values_[index] = value;
  owned_.push_back({value, destroy, index});
}

// Goes newest first, so a value can still read older ones from its destructor. The entry is popped
// before destroy runs, because that destructor may Put another value at the end of owned_.
void LocalSlots::Clear() {
  while (!owned_.empty()) {
    Owned o = owned_.back();
    owned_.pop_back();
    values_[o.index] = nullptr;  // a destructor reading it makes a fresh one, destroyed next
    o.destroy(o.value);
  }
  values_.clear();
}

ObjectRegistry& DetachedRegistry() {
  thread_local ObjectRegistry registry;
  return registry;
}

LocalSlots& DetachedLocals() {
  thread_local LocalSlots locals;
  return locals;
}

// Hands back the context it replaced so that the caller can restore it; a null world selects an
// empty one.
Context Enter(World* world) {
  Context saved = t_context;
  t_context = world ? world->context() : Context{};
  return saved;
}

size_t NewTypeListIndex() {
  // Constant-initialised, so it is ready before static initialisers call in. Relaxed order is
  // enough, as only the uniqueness of the number matters.
  static constinit std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

size_t NewLocalIndex() {
  // Indices are handed out once per WorldLocal, mostly at start-up, and never change after.
  static constinit std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace detail

namespace {

// The Worlds made on this thread and still alive, oldest first: outside any frame or Scope the
// newest of them is the current one.
std::vector<World*>& MadeHere() {
  thread_local std::vector<World*> worlds;
  return worlds;
}

}  // namespace

World::World() {
  // A new game reads the data folder chosen where it is made (a tool's, a test's).
  std::filesystem::path root = Resources::ChosenDataRoot();
  MadeHere().push_back(this);
  // The new World becomes current here, which is why the data folder had to be read above.
  detail::t_context = context();
  if (!root.empty()) Resources::SetDataRoot(root);
}

World::~World() {
  {
    // Hooks run by the teardown must find this World current, whichever one the thread was using.
    detail::Entered self(this);
    TearDownAll();
  }
  auto& made = MadeHere();
  // Searches the list of the calling thread, so a World has to be destroyed on the thread that
  // made it.
  std::erase(made, this);
  // With A and then B made here, destroying B while it is current makes A current again;
  // destroying A meanwhile leaves B in place.
  if (detail::t_context.world == this)
    detail::t_context = made.empty() ? detail::Context{} : made.back()->context();
}

void World::TearDownAll() {
  tasks.StopAll();
  // Tear down every object, calling OnDisable/OnDestroy as on a quit.
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    // Roots are enough, as MarkDestroyed takes the children along. Templates go too, unlike in
    // TearDownScene.
    if (!o->transform_.parent_ && !o->destroyed_) MarkDestroyed(o);
  }
  // The hooks run while the services still stand. Objects that a hook leaves behind unmarked are
  // freed by the next line without hooks.
  ReleaseDestroyed();
  objects_.clear();
  services_.clear();
  serviceOrder_.clear();
  pendingServices_.clear();
  // The game's values last: whatever ran above could still read them.
  locals_.Clear();
}

World& World::Current() {
  World* w = detail::t_context.world;
  if (!w) {
    Log::Error("Engine",
               "no World is current on this thread; make one (or open a World::Scope)"
               " before using the engine");
    std::abort();
  }
  return *w;
}

// --- objects ---

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  detail::Entered here(this);
  auto obj = std::make_unique<SceneObject>(this, std::move(name));
  SceneObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) {
    // RegisterBehaviour reads this flag, so a child has to take it over before any component
    // joins.
    raw->isTemplate_ = parent->isTemplate_;
    raw->transform_.parent_ = &parent->transform_;
    raw->transform_.ValueChanged();
    parent->transform_.children_.push_back(&raw->transform_);
    if (parent->destroyed_) MarkDestroyed(raw);  // joins a dying subtree: dies with it
  }
  raw->RefreshActiveInHierarchy();
  return raw;
}

SceneObject* World::CreateTemplate(std::string name) {
  SceneObject* t = CreateObject(std::move(name));
  t->isTemplate_ = true;
  // CreateObject settled the active state before the flag was set, so it is worked out again.
  t->RefreshActiveInHierarchy();
  return t;
}

// Gives the component a number that only grows and appends it to both walks, which keeps them
// sorted by order; the binary searches in Take and Put depend on that.
void World::RegisterBehaviour(Component* c) {
  if (c->owner_->isTemplate_) return;  // templates never run
  c->walkOrder_ = nextWalkOrder_++;
  behaviours_.push_back(c);
  for (TypeList& list : typeLists_)
    if (list.is && list.is(c)) list.members.push_back(c);
  updates_.entries.push_back({c, c->walkOrder_});
  fixedUpdates_.entries.push_back({c, c->walkOrder_});
}

// Fills the list of one type from the components already here; RegisterBehaviour adds later ones
// through the stored test. Readers must skip nulls, since a removed component leaves a gap until
// the lists are compacted.
const std::vector<Component*>& World::MakeTypeList(size_t index, bool (*is)(Component*)) const {
  if (index >= typeLists_.size()) typeLists_.resize(index + 1);
  TypeList& list = typeLists_[index];
  list.is = is;
  list.members.clear();
  for (Component* c : behaviours_)
    if (c && is(c)) list.members.push_back(c);
  return list.members;
}

// Blanks the entry but leaves its order number, so positions do not shift under a running walk and
// Put can find the place again.
void World::Take(Walk& walk, const Component* c) {
  auto it = std::lower_bound(walk.entries.begin(), walk.entries.end(), c->walkOrder_,
                             [](const Walked& w, uint64_t order) { return w.order < order; });
  if (it != walk.entries.end() && it->order == c->walkOrder_) it->c = nullptr;
}

void World::Put(Walk& walk, Component* c) {
  auto it = std::lower_bound(walk.entries.begin(), walk.entries.end(), c->walkOrder_,
                             [](const Walked& w, uint64_t order) { return w.order < order; });
  if (it != walk.entries.end() && it->order == c->walkOrder_) {
    it->c = c;  // its place is still there
    return;
  }
  const size_t at = static_cast<size_t>(it - walk.entries.begin());
  walk.entries.insert(it, Walked{c, c->walkOrder_});
  // Keeps the cursor on the component now running. With orders 3, 5, 9 and the cursor at 1,
  // putting in 4 lands at 1 and moves the cursor to 2, still on 5; putting in 7 lands at 2 and the
  // walk reaches it this round.
  if (walk.cursor != kNotWalking && at <= walk.cursor) ++walk.cursor;
}

// Undoes the blanking that Step does to components that cannot run. An order of 0 means the
// component was never registered, so it has no place to return to.
void World::Rejoin(Component* c) {
  if (c->owner_->isTemplate_ || c->destroyed_ || c->walkOrder_ == 0) return;
  if (!c->noUpdate_) Put(updates_, c);
  if (!c->noFixedUpdate_) Put(fixedUpdates_, c);
}

// Reserves ids for the whole tree before anything is copied, so that a part copied early can refer
// to one copied later. It must skip the same destroyed parts as CloneTree, whose lookup with at()
// throws on a missing id.
void World::ReserveIds(const SceneObject* src, ObjectRegistry::RemapTable& remap) {
  remap.map[src->Id().Packed()] = registry_.Reserve();
  for (auto& c : src->components_)
    if (!c->destroyed_) remap.map[c->Id().Packed()] = registry_.Reserve();
  for (Transform* ch : src->transform_.children_)
    if (!ch->owner_->destroyed_) ReserveIds(ch->owner_, remap);
}

SceneObject* World::CloneTree(const SceneObject* src, SceneObject* parent, bool asTemplate,
                              ObjectRegistry::RemapTable& remap) {
  // The reserved id goes to the object made next, so nothing else may be constructed between these
  // two lines.
  registry_.BindNextObject(remap.map.at(src->Id().Packed()));
  auto obj = std::make_unique<SceneObject>(this, src->name);
  SceneObject* o = obj.get();
  objects_.push_back(std::move(obj));
  o->isTemplate_ = asTemplate;  // before the components join, so a template's never run
  o->tag = src->tag;
  o->layer = src->layer;
  o->activeSelf_ = src->activeSelf_;
  o->transform_.localPosition = src->transform_.localPosition;
  o->transform_.localRotation = src->transform_.localRotation;
  o->transform_.localScale = src->transform_.localScale;
  if (parent) {
    o->transform_.parent_ = &parent->transform_;
    o->transform_.ValueChanged();
    parent->transform_.children_.push_back(&o->transform_);
  }
  o->RefreshActiveInHierarchy();  // no children yet: they are cloned below, under it
  for (auto& c : src->components_) {
    if (c->destroyed_) continue;
    registry_.BindNextObject(remap.map.at(c->Id().Packed()));
    std::unique_ptr<Component> copy = c->Clone();
    copy->owner_ = o;
    // A running source may have these set; the copy starts its own life, or Activate would skip
    // its Awake and OnEnable.
    copy->awoken_ = copy->started_ = copy->live_ = copy->destroyed_ = copy->released_ = false;
    Component* raw = copy.get();
    o->components_.push_back(std::move(copy));
    RegisterBehaviour(raw);
  }
  for (Transform* ch : src->transform_.children_)
    if (!ch->owner_->destroyed_) CloneTree(ch->owner_, o, asTemplate, remap);
  return o;
}

SceneObject* World::Instantiate(const SceneObject* source, SceneObject* parent) {
  if (!source || source->destroyed_) {
    Log::Error("Engine", "Instantiate was given no object to clone");
    return nullptr;
  }
  detail::Entered here(this);
  ObjectRegistry::RemapTable remap;
  ReserveIds(source, remap);
  registry_.SetRemap(&remap);
  // A clone of a template is a live object, unless it is made inside another template.
  SceneObject* clone = CloneTree(source, nullptr, parent && parent->isTemplate_, remap);
  // The table is a local, so the registry must let go of it before this function returns.
  registry_.SetRemap(nullptr);
  // Linked only after the copying: parent may lie inside source, and its child list must not grow
  // while CloneTree walks it.
  if (parent) {
    clone->transform_.parent_ = &parent->transform_;
    clone->transform_.ValueChanged();
    parent->transform_.children_.push_back(&clone->transform_);
    if (parent->destroyed_) MarkDestroyed(clone);  // joins a dying subtree: dies with it
    clone->RefreshActiveInHierarchy();
  }
  if (clone->activeInHierarchy()) Activate(clone);
  return clone;
}

SceneObject* World::Instantiate(const SceneObject* source, Vec3 position, Quat rotation,
                                SceneObject* parent) {
  if (!source || source->destroyed_) {
    Log::Error("Engine", "Instantiate was given no object to clone");
    return nullptr;
  }
  detail::Entered here(this);
  // Place before activation so that Awake and OnEnable see the final transform.
  bool wasActive = source->activeSelf_;
  // Switching off the source makes the copy inactive too, so the inner call does not activate it.
  // Only the flag is written, so no hooks run on the source, and it is put back right after the
  // copy.
  const_cast<SceneObject*>(source)->activeSelf_ = false;
  SceneObject* clone = Instantiate(source, parent);
  const_cast<SceneObject*>(source)->activeSelf_ = wasActive;
  if (!clone) return nullptr;
  clone->transform_.SetPosition(position);
  clone->transform_.SetRotation(rotation);
  clone->activeSelf_ = wasActive;
  clone->RefreshActiveInHierarchy();
  if (clone->activeInHierarchy()) Activate(clone);
  return clone;
}

// Runs Awake once in a component's life and OnEnable each time it goes live, parents before
// children. Any hook may switch the object off or destroy the component, so the state is tested
// again after each one.
void World::Activate(SceneObject* root) {
  if (!root->activeInHierarchy() || root->destroyed_) return;
  for (size_t i = 0; i < root->components_.size(); ++i) {
    Component* c = root->components_[i].get();
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (!root->activeInHierarchy()) return;  // Awake turned the object off
    if (c->enabled_ && !c->live_ && !c->destroyed_) {
      // Set before the hook, so that an Activate started from inside OnEnable does not call it a
      // second time.
      c->live_ = true;
      Rejoin(c);
      c->OnEnable();
    }
    if (!root->activeInHierarchy()) return;
  }
  // Children may be added during the hooks; index so that new ones are visited too.
  for (size_t i = 0; i < root->transform_.children_.size(); ++i) {
    SceneObject* ch = root->transform_.children_[i]->owner_;
    if (ch->activeSelf_) Activate(ch);
  }
}

void World::Deactivate(SceneObject* root, bool stopTasks) {
  for (size_t i = 0; i < root->components_.size(); ++i) {
    Component* c = root->components_[i].get();
    if (c->live_) {
      // The entries in the walks stay for now; Step blanks them when it meets a component that is
      // not live.
      c->live_ = false;
      c->OnDisable();
    }
    if (stopTasks) tasks.StopAllOf(c);
  }
  for (size_t i = 0; i < root->transform_.children_.size(); ++i) {
    SceneObject* ch = root->transform_.children_[i]->owner_;
    if (ch->activeSelf_) Deactivate(ch, stopTasks);
  }
}

// Flags the subtree and queues each object in dying_, without running hooks or freeing memory, so
// raw pointers in the walks stay valid until the release.
void World::MarkDestroyed(SceneObject* obj) {
  obj->destroyed_ = true;
  dying_.push_back(obj);
  for (auto& c : obj->components_) {
    if (!c->destroyed_) {
      c->destroyed_ = true;
      tasks.StopAllOf(c.get());
      ObjectRegistry::Invalidate(c.get());
    }
  }
  ObjectRegistry::Invalidate(obj);
  for (Transform* ch : obj->transform_.children_)
    if (!ch->owner_->destroyed_) MarkDestroyed(ch->owner_);
}

// Only marks the object: hooks and freeing wait for ReleaseDestroyed, which Step calls after its
// stages. Null or an object already marked is ignored.
void World::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  detail::Entered here(this);
  if (obj->isTemplate_ && obj->transform_.parent_ == nullptr) {
    Log::Warning("Engine", "template \"" + obj->name + "\" destroyed");
  }
  MarkDestroyed(obj);
}

void World::Destroy(SceneObject* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  if (delaySeconds <= 0) {
    Destroy(obj);
    return;
  }
  // The time is game time: with a timeScale of 0.5 a delay of 2 lasts 4 unscaled seconds, if no
  // frame exceeds maximumDeltaTime. The Ref lets Step notice that the object went earlier.
  delayedDestroy_.push_back({Ref<SceneObject>(obj), clock.time + delaySeconds});
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  detail::Entered here(this);
  c->destroyed_ = true;
  tasks.StopAllOf(c);
  ObjectRegistry::Invalidate(c);
  pendingComponentDestroy_.push_back(c);
}

// Runs the hooks and frees the subtree before returning, except when called from a hook of a
// release under way: then the object is only marked.
void World::DestroyImmediate(SceneObject* obj) {
  if (!obj) return;
  detail::Entered here(this);
  if (!obj->destroyed_) MarkDestroyed(obj);
  if (releasing_) return;  // the release under way frees it with the rest
  releasing_ = true;
  // Hooks of the subtree, again for whatever joins it meanwhile (it dies too).
  for (;;) {
    std::vector<SceneObject*> batch;
    std::vector<SceneObject*> walk{obj};
    for (size_t i = 0; i < walk.size(); ++i) {
      SceneObject* o = walk[i];
      if (!o->destroyed_) MarkDestroyed(o);
      // Each round collects only objects whose hooks have not run, so the loop ends once a round
      // finds no newcomers.
      if (!o->hooksRun_) {
        o->hooksRun_ = true;
        batch.push_back(o);
      }
      for (Transform* ch : o->transform_.children_) walk.push_back(ch->owner_);
    }
    if (batch.empty()) break;
    RunReleaseHooks(batch);
  }
  std::vector<SceneObject*> walk{obj};
  for (size_t i = 0; i < walk.size(); ++i) {
    walk[i]->freeing_ = true;
    for (Transform* ch : walk[i]->transform_.children_) walk.push_back(ch->owner_);
  }
  // Objects outside this subtree that a hook destroyed are not freed here; they stay in dying_ for
  // the next ReleaseDestroyed.
  FreeMarked();
  releasing_ = false;
}

// Disables the whole batch before the first OnDestroy, so no OnDestroy finds a neighbour from the
// batch still live. The flags are set ahead of the calls to keep each hook from running twice, and
// the loops use indices because a hook may add components.
void World::RunReleaseHooks(const std::vector<SceneObject*>& batch) {
  // Templates never ran: their components get no hooks.
  for (SceneObject* o : batch) {
    if (o->isTemplate_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  }
  for (SceneObject* o : batch)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->released_) continue;
      c->released_ = true;
      if (!o->isTemplate_) c->OnDestroy();
    }
}

// Leaves nulls instead of erasing, since a loop further up the call stack may be walking these
// lists by index.
void World::DropFromUpdateList(const Component* c) {
  auto it = std::find(behaviours_.begin(), behaviours_.end(), c);
  if (it != behaviours_.end()) *it = nullptr;
  for (TypeList& list : typeLists_)
    for (Component*& m : list.members)
      if (m == c) m = nullptr;
  Take(updates_, c);
  Take(fixedUpdates_, c);
  behavioursDirty_ = true;
}

// Closes the gaps only when no loop is counted in behaviourLoops_. Erasing keeps the remaining
// order, so the walks stay sorted.
void World::CompactUpdateLists() {
  if (!behavioursDirty_ || behaviourLoops_ != 0) return;
  std::erase(behaviours_, nullptr);
  for (TypeList& list : typeLists_) std::erase(list.members, nullptr);
  for (Walk* walk : {&updates_, &fixedUpdates_})
    std::erase_if(walk->entries, [](const Walked& w) { return w.c == nullptr; });
  behavioursDirty_ = false;
}

void World::FreeMarked() {
  for (auto& up : objects_) {
    SceneObject* o = up.get();
    if (!o->freeing_) continue;
    Transform* p = o->transform_.parent_;
    // Only the top of a freed subtree needs unlinking; below it the parent goes as well.
    if (p && !p->owner_->freeing_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform_), sib.end());
    }
  }
  // Every entry of the update lists is a live pointer until here.
  for (Component*& c : behaviours_)
    if (c && c->owner_->freeing_) {
      c = nullptr;
      behavioursDirty_ = true;
    }
  for (TypeList& list : typeLists_)
    for (Component*& c : list.members)
      if (c && c->owner_->freeing_) {
        c = nullptr;
        behavioursDirty_ = true;
      }
  for (Walk* walk : {&updates_, &fixedUpdates_})
    for (Walked& w : walk->entries)
      if (w.c && w.c->owner_->freeing_) {
        w.c = nullptr;
        behavioursDirty_ = true;
      }
  // Nothing waiting to be released may point at what goes now.
  std::erase_if(dying_, [](SceneObject* o) { return o->freeing_; });
  std::erase_if(pendingComponentDestroy_, [](Component* c) { return c->owner_->freeing_; });
  // Frees the memory. The scans above read owner_ through pointers into it, so they have to stay
  // ahead of this line.
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->freeing_; });
  // The update lists shrink only while no loop walks them; until then gaps are skipped.
  CompactUpdateLists();
}

void World::ReleaseDestroyed() {
  if (releasing_) return;  // asked from a hook of the release under way: it goes on until done
  releasing_ = true;
  bool released = false;
  // OnDestroy may destroy more, or put new objects under dying ones; go until nothing is left.
  for (;;) {
    bool worked = false;
    std::vector<Component*> comps;
    // Swapped out so that hooks can queue more components for the next round without disturbing
    // this loop.
    comps.swap(pendingComponentDestroy_);
    for (Component* c : comps) {
      worked = true;
      SceneObject* o = c->owner_;
      if (o->destroyed_) continue;  // goes with its object
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      if (!c->released_) {
        c->released_ = true;
        if (!o->isTemplate_) c->OnDestroy();
      }
      // The lists must forget the component before the next line frees it.
      if (!o->isTemplate_) DropFromUpdateList(c);
      std::erase_if(o->components_, [&](const auto& p) { return p.get() == c; });
    }
    std::vector<SceneObject*> marked;
    marked.swap(dying_);
    // Each marked object with its subtree, parents before children; each object once.
    std::vector<SceneObject*> batch;
    for (SceneObject* r : marked) {
      // MarkDestroyed queues children as well as parents: for P with child C, dying_ holds both,
      // the walk from P batches both, and C is skipped here when its own turn comes.
      if (r->hooksRun_) continue;
      size_t start = batch.size();
      r->hooksRun_ = true;
      batch.push_back(r);
      for (size_t i = start; i < batch.size(); ++i)
        for (Transform* ch : batch[i]->transform_.children_) {
          SceneObject* c = ch->owner_;
          if (!c->destroyed_) MarkDestroyed(c);  // nothing lives under a dying object
          if (c->hooksRun_) continue;
          c->hooksRun_ = true;
          batch.push_back(c);
        }
    }
    if (!batch.empty()) {
      worked = true;
      RunReleaseHooks(batch);
    }
    if (!worked) break;
    released = true;
  }
  if (released) {
    // Freeing waits until all rounds are over, so hooks can still reach other dying objects
    // through plain pointers.
    for (auto& o : objects_)
      if (o->destroyed_) o->freeing_ = true;
    FreeMarked();
  }
  releasing_ = false;
}

std::vector<SceneObject*> World::RootObjects() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->transform_.parent_ && !o->isTemplate_ && !o->destroyed_) out.push_back(o.get());
  return out;
}

// Splits at the first slash: "Ship/Gun/Tip" looks for a root "Ship" and searches it for "Gun/Tip".
// Root names may repeat, so a miss or an inactive result moves on to the next root.
SceneObject* World::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (auto& o : objects_) {
    if (o->transform_.parent_ || o->isTemplate_ || o->destroyed_ || o->name != head) continue;
    SceneObject* f = o->Find(rest);
    if (f && f->activeInHierarchy()) return f;
  }
  return nullptr;
}

std::vector<SceneObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->isTemplate_ && !o->destroyed_ && o->tag == tag && o->activeInHierarchy())
      out.push_back(o.get());
  return out;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  // Of several matches the one made first wins, as objects_ keeps the order of creation.
  for (auto& o : objects_)
    if (!o->isTemplate_ && !o->destroyed_ && o->tag == tag && o->activeInHierarchy())
      return o.get();
  return nullptr;
}

// --- frames ---

void World::Step(float unscaledDelta) {
  // The order of a frame is fixed: clock, BeginFrame of the services, fixed steps, Update, tasks,
  // end of frame, delayed destruction, release, and last a pending scene change.
  detail::Entered here(this);
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) {
    if (!badDeltaLogged_) {
      badDeltaLogged_ = true;
      Log::Warning("Engine", "frame length " + std::to_string(unscaledDelta) +
                                 " s is not a finite number of 0 or more; such frames count as 0 s"
                                 " (said once)");
    }
    unscaledDelta = 0;
  }
  clock.frameCount++;
  tasks.frame = clock.frameCount;
  clock.unscaledDeltaTime = unscaledDelta;
  clock.unscaledTime += unscaledDelta;
  // Clamped before scaling: with a maximumDeltaTime of 0.1 and a timeScale of 0.5, a frame of 2 s
  // moves game time by 0.05, while unscaledTime gains the full 2.
  float scaled = std::min(unscaledDelta, clock.maximumDeltaTime) * clock.timeScale;
  clock.deltaTime = scaled;
  clock.time += scaled;

  ++behaviourLoops_;  // the stages walk behaviours_ by index
  ForEachService([&](WorldService* s) { s->BeginFrame(*this); });

  fixedAccumulator_ += scaled;
  // What is left over carries into the next frame: 0.05 s at a fixed step of 0.02 gives two steps
  // and leaves 0.01. The small tolerance lets a sum that rounding left just short still count as a
  // step, and the test for a positive step length prevents an endless loop.
  while (fixedAccumulator_ + 1e-7 >= clock.fixedDeltaTime && clock.fixedDeltaTime > 0) {
    fixedAccumulator_ -= clock.fixedDeltaTime;
    fixedSteps_++;
    clock.fixedTime += clock.fixedDeltaTime;
    clock.inFixedStep = true;
    // Components that join during the walk (made by a FixedUpdate) wait for the next step.
    const uint64_t joinedBefore = nextWalkOrder_;
    Walk& walk = fixedUpdates_;
    for (walk.cursor = 0; walk.cursor < walk.entries.size(); ++walk.cursor) {
      Walked& w = walk.entries[walk.cursor];
      // Entries are sorted by order, so everything from here on joined during the walk too.
      if (w.order >= joinedBefore) break;
      Component* c = w.c;
      if (!c) continue;
      if (!c->live_ || c->destroyed_ || c->asleep_ || c->noFixedUpdate_) {
        w.c = nullptr;  // back through Rejoin once it can run again
        behavioursDirty_ = true;
        continue;
      }
      // Start belongs to the Update stage: no physics step before it.
      if (!c->started_) continue;
      c->FixedUpdate();
    }
    walk.cursor = kNotWalking;
    ForEachService([&](WorldService* s) { s->PhysicsStep(*this); });
    tasks.ResumeFixedStep();
    clock.inFixedStep = false;
  }

  {
    // Components that join during the walk (made by an Update) start in the next frame.
    const uint64_t joinedBefore = nextWalkOrder_;
    Walk& walk = updates_;
    for (walk.cursor = 0; walk.cursor < walk.entries.size(); ++walk.cursor) {
      const Walked& w = walk.entries[walk.cursor];
      if (w.order >= joinedBefore) break;
      Component* c = w.c;
      if (!c) continue;
      if (!c->live_ || c->destroyed_ || c->asleep_) {
        walk.entries[walk.cursor].c = nullptr;  // back through Rejoin once it can run again
        behavioursDirty_ = true;
        continue;
      }
      if (!c->started_) {
        c->started_ = true;
        c->Start();  // may put entries back before this one: the cursor follows
        // Start may have switched off or destroyed its own component, which then gets no Update.
        if (!c->live_ || c->destroyed_) continue;
      }
      // Tested after Start, so a component without an Update still gets its Start. The entry is
      // indexed afresh because Start may have inserted entries and moved the array that w refers
      // to.
      if (c->noUpdate_) {
        walk.entries[walk.cursor].c = nullptr;
        behavioursDirty_ = true;
        continue;
      }
      c->Update();
    }
    walk.cursor = kNotWalking;
  }

  tasks.ResumeFrame();
  ForEachService([&](WorldService* s) { s->AfterTasks(*this); });

  inEndOfFrame_ = true;
  tasks.ResumeEndOfFrame();
  inEndOfFrame_ = false;
  ForEachService([&](WorldService* s) { s->EndFrame(*this); });
  --behaviourLoops_;
  CompactUpdateLists();

  if (!delayedDestroy_.empty()) {
    for (size_t i = 0; i < delayedDestroy_.size();) {
      if (delayedDestroy_[i].when <= clock.time + 1e-6) {
        SceneObject* o = delayedDestroy_[i].obj.get();
        // The following entry slides into position i, so i does not advance.
        delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<ptrdiff_t>(i));
        if (o) Destroy(o);
      } else {
        ++i;
      }
    }
  }
  ReleaseDestroyed();

  // Switching here, with no walk under way, lets an Update ask for a scene without losing its
  // objects mid-frame. The name is moved out first because the builder may call LoadScene again
  // for the next frame.
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    TearDownScene();
    activeScene_ = name;
    scenes_.at(name)(*this);
  }
}

void World::RunFrames(int frames, float unscaledDelta) {
  for (int i = 0; i < frames; ++i) Step(unscaledDelta);
}

// The condition is tested before each frame and once after the last, so true can come back without
// a single step.
bool World::RunUntil(const std::function<bool()>& done, int maxFrames, float unscaledDelta) {
  detail::Entered here(this);
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(unscaledDelta);
  }
  return done();
}

// --- scenes ---

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
  scenes_[name] = std::move(builder);
}

bool World::HasScene(const std::string& name) const {
  return scenes_.count(name) != 0;
}

// Only notes the name; Step switches at the end of the frame, and the last request before that
// wins. Checking the name now keeps the later at() from throwing.
bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Engine", "no scene named \"" + name + "\"");
    return false;
  }
  pendingScene_ = name;
  return true;
}

// Replaces the scene inside the call. A switch already requested through LoadScene stays pending
// and still follows at the end of a Step.
bool World::LoadSceneImmediate(const std::string& name) {
  detail::Entered here(this);
  if (!HasScene(name)) {
    Log::Error("Engine", "no scene named \"" + name + "\"");
    return false;
  }
  TearDownScene();
  activeScene_ = name;
  scenes_.at(name)(*this);
  return true;
}

// Templates and roots marked dontDestroyOnLoad survive; the flag is read on roots alone, so a
// child goes with its root whatever its own flag says. Services are told after the release.
void World::TearDownScene() {
  for (auto& o : objects_)
    if (!o->transform_.parent_ && !o->isTemplate_ && !o->destroyed_ && !o->dontDestroyOnLoad)
      MarkDestroyed(o.get());
  delayedDestroy_.clear();
  ReleaseDestroyed();
  ForEachService([&](WorldService* s) { s->SceneUnloaded(*this); });
}

// A service added during a stage waits in pendingServices_, because sorting would shift the
// entries that ForEachService is stepping through.
void World::AddServiceToStages(WorldService* s) {
  if (serviceStageDepth_ > 0) {
    pendingServices_.push_back(s);
    return;
  }
  serviceOrder_.push_back(s);
  SortServices();
}

// Stages can nest, for instance when a service loads a scene at once, so the depth is counted and
// only the outermost call merges the waiting services.
template <class Fn>
void World::ForEachService(Fn fn) {
  ++serviceStageDepth_;
  for (size_t i = 0; i < serviceOrder_.size(); ++i) fn(serviceOrder_[i]);
  if (--serviceStageDepth_ == 0 && !pendingServices_.empty()) {
    serviceOrder_.insert(serviceOrder_.end(), pendingServices_.begin(), pendingServices_.end());
    pendingServices_.clear();
    SortServices();
  }
}

// The sort is stable, so services with an equal Order keep the sequence in which they were added.
void World::SortServices() {
  std::stable_sort(serviceOrder_.begin(), serviceOrder_.end(),
                   [](WorldService* a, WorldService* b) { return a->Order() < b->Order(); });
}

void World::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  detail::Entered here(this);
  paused_ = paused;
  const std::string arg = paused ? "true" : "false";
  ++behaviourLoops_;
  // The count is taken up front, so components that join from a message handler are not told.
  // Raising behaviourLoops_ keeps the lists from being compacted meanwhile.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c && c->live_ && !c->destroyed_) c->OnMessage("OnApplicationPause", arg);
  }
  --behaviourLoops_;
}

}  // namespace gumdrop::engine
