/*
 * Builds object trees from JSON to serve as templates in a World, and keeps the table that makes a
 * component from its type name. BuildTemplate drives the work: BuildNode walks a node with its
 * components, children and overrides, and an included template goes back through BuildTemplate one
 * level deeper. Paths that components refer to are queued in the TemplateLoadContext on the way
 * and bound only when the whole tree stands. Problems collect in the caller's error list, and one
 * is enough to make the result null.
 */
#include "gumdrop/engine/Template.h"

#include <mutex>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {
// The component types by name: registered at start-up (each once), then only read, from any
// thread running a game.
struct MakerTable {
  std::mutex mutex;
  std::map<std::string, ComponentFactory::Maker> makers;
};
// Built on first use, so a type can register from a static initialiser of another file whatever
// order those run in.
MakerTable& Makers() {
  static MakerTable t;
  return t;
}
constexpr int kMaxTemplateDepth = 16;  // nested "template" children; stops reference cycles
}  // namespace

void ComponentFactory::Register(const std::string& typeName, Maker maker) {
  MakerTable& t = Makers();
  std::lock_guard lock(t.mutex);
  t.makers[typeName] = std::move(maker);
}

std::unique_ptr<Component> ComponentFactory::Make(const std::string& typeName) {
  Maker maker;
  {
    MakerTable& t = Makers();
    std::lock_guard lock(t.mutex);
    auto it = t.makers.find(typeName);
    if (it == t.makers.end()) return nullptr;
    // Copied out so that the maker runs with the lock released: one that called the factory itself
    // would otherwise lock this mutex twice.
    maker = it->second;
  }
  return maker();
}

bool ComponentFactory::Has(const std::string& typeName) {
  MakerTable& t = Makers();
  std::lock_guard lock(t.mutex);
  return t.makers.count(typeName) != 0;
}

std::vector<std::string> ComponentFactory::TypeNames() {
  MakerTable& t = Makers();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> names;
  names.reserve(t.makers.size());
  for (const auto& entry : t.makers) names.push_back(entry.first);
  return names;
}

void TemplateLoadContext::Error(const std::string& what) {
  if (errors_)
    errors_->push_back(file_ + ": " + (where_.empty() ? "(root)" : where_) + ": " + what);
}

// Queues a path with the place it was read at, since where_ has moved on by the time ResolveAll
// reports it. A value that is not a string is reported at once and bind is never called.
void TemplateLoadContext::AddPending(const nlohmann::json& value,
                                     std::function<bool(SceneObject*)> bind) {
  if (!value.is_string()) {
    Error("expected a path inside the template, found " + JsonReader::TypeName(value));
    return;
  }
  pending_.push_back({value.get<std::string>(), where_, std::move(bind)});
}

// Holds out by reference until ResolveAll, so the field must keep its address until then or be
// disarmed.
void TemplateLoadContext::RefObject(const nlohmann::json& value, Ref<SceneObject>& out) {
  AddPending(value, [&out](SceneObject* o) {
    out = o;
    return true;
  });
}

// Drops the effect, not the entries: their paths are still looked up, and one that leads nowhere
// still counts as an error.
void TemplateLoadContext::DisarmPendingFrom(size_t count) {
  for (size_t i = count; i < pending_.size(); ++i)
    pending_[i].bind = [](SceneObject*) { return true; };
}

// Goes on after a failure, so that one run reports every bad path. Without a root each entry
// fails.
bool TemplateLoadContext::ResolveAll() {
  bool ok = true;
  for (auto& p : pending_) {
    SceneObject* target = root_ ? root_->Find(p.path) : nullptr;
    if (!target || !p.bind(target)) {
      where_ = p.where;
      Error("no matching object at path \"" + p.path + "\" in this template");
      ok = false;
    }
  }
  pending_.clear();
  return ok;
}

namespace {

void ApplyTransform(const JsonReader& r, SceneObject* o) {
  Transform& t = o->transform();
  Vec3 position = t.localPosition;
  r.Get("position", position);
  t.localPosition = position;
  Vec3 euler = t.localEulerAngles();
  // Written only when given, so an untouched rotation does not go through Euler angles and back,
  // which could change it by rounding.
  if (r.Has("rotation")) {
    if (r.Get("rotation", euler)) t.localRotation = Quat::Euler(euler);
  }
  Vec3 scale = t.localScale;
  r.Get("scale", scale);
  t.localScale = scale;
}

// One entry of "overrides": fields read into a component already on the node (or on the object
// at "path" below it), through the component's own Load, which leaves unnamed fields as they are.
bool ApplyOverride(const JsonReader& e, SceneObject* node, TemplateLoadContext& ctx) {
  if (!e.ExpectObject()) return false;
  std::string type, path;
  if (!e.Require("type", type)) return false;
  if (!e.Get("path", path)) return false;
  SceneObject* target = path.empty() ? node : node->Find(path);
  if (!target) {
    e.ErrorAt("path", "no object at \"" + path + "\" below \"" + node->name + "\"");
    return false;
  }
  Component* comp = nullptr;
  for (const auto& c : target->components())
    if (!comp && std::string_view(c->TypeName()) == type) comp = c.get();
  if (!comp) {
    e.ErrorAt("type", "\"" + target->name + "\" has no " + type + " to override");
    return false;
  }
  // Load gets the entry without path, which only picks the target; type stays, as it does in the
  // entries under components.
  nlohmann::json fields = e.json();
  fields.erase("path");
  ctx.SetWhere(e.path());
  if (Status loaded = comp->Load(fields, ctx); !loaded) {
    e.Error(loaded.error().empty() ? "unusable " + type : loaded.error());
    return false;
  }
  return true;
}

// Sets out as soon as the object exists, so false can come with a half-built object, which goes
// when BuildTemplate destroys the tree. A bad component, child or override does not stop the walk,
// so later problems are reported too.
bool BuildNode(World& world, const JsonReader& r, SceneObject* parent, SceneObject*& out,
               TemplateLoadContext& ctx, std::vector<std::string>& errors, int depth) {
  if (!r.ExpectObject()) return false;
  // Depth grows with each included template, not with ordinary children: 16 still builds, 17 is
  // refused.
  if (depth > kMaxTemplateDepth) {
    r.Error("templates nest too deep (a template includes itself?)");
    return false;
  }
  SceneObject* o = nullptr;
  if (r.Has("template")) {
    std::string path;
    if (!r.Get("template", path)) return false;
    if (Status st = Resources::CheckPath(path); !st) {
      r.ErrorAt("template", st.error());
      return false;
    }
    auto json = Resources::ReadJson(path);
    if (!json) {
      r.ErrorAt("template", json.error());
      return false;
    }
    std::vector<std::string> inner;
    SceneObject* sub = BuildTemplate(world, *json, path + ".json", inner, depth + 1);
    for (auto& e : inner) errors.push_back(e);
    if (!sub) {
      r.ErrorAt("template", "\"" + path + "\" could not be built");
      return false;
    }
    // The included template is copied under parent and its original destroyed at once, so every
    // inclusion owns its objects.
    o = world.Instantiate(sub, parent);
    world.DestroyImmediate(sub);
  } else {
    o = world.CreateObject("Object", parent);
  }
  out = o;
  std::string name = o->name;
  r.Get("name", name);
  o->name = name;
  r.Get("tag", o->tag);
  if (r.Has("layer")) {
    std::string layer;
    if (r.Get("layer", layer)) {
      int l = Layers::NameToLayer(layer);
      if (l < 0)
        r.ErrorAt("layer", "no free layer for \"" + layer + "\"");
      else
        o->layer = l;
    }
  }
  bool active = o->activeSelf();
  if (r.Get("active", active)) o->SetActive(active);
  ApplyTransform(r, o);

  bool ok = true;
  JsonReader comps = r.Child("components");
  if (r.Has("components") && comps.ExpectArray()) {
    for (size_t i = 0; i < comps.Size(); ++i) {
      JsonReader c = comps.Element(i);
      if (!c.ExpectObject()) {
        ok = false;
        continue;
      }
      std::string type;
      if (!c.Require("type", type)) {
        ok = false;
        continue;
      }
      std::unique_ptr<Component> comp = ComponentFactory::Make(type);
      if (!comp) {
        c.ErrorAt("type", "no component type named \"" + type + "\"");
        ok = false;
        continue;
      }
      ctx.SetWhere(c.path());
      // Marks where this component's references start, so that a failed Load disarms those alone
      // and its earlier siblings keep theirs.
      const size_t pendingBefore = ctx.PendingCount();
      if (Status loaded = comp->Load(c.json(), ctx); !loaded) {
        ctx.DisarmPendingFrom(pendingBefore);  // the component is freed below
        c.Error(loaded.error().empty() ? "unusable " + type : loaded.error());
        ok = false;
        continue;
      }
      o->Attach(std::move(comp));
    }
  }
  JsonReader kids = r.Child("children");
  if (r.Has("children") && kids.ExpectArray()) {
    for (size_t i = 0; i < kids.Size(); ++i) {
      SceneObject* child = nullptr;
      if (!BuildNode(world, kids.Element(i), o, child, ctx, errors, depth)) ok = false;
    }
  }
  // Overrides last, so that they reach the children given here as well as the copied ones.
  JsonReader overrides = r.Child("overrides");
  if (r.Has("overrides") && overrides.ExpectArray()) {
    for (size_t i = 0; i < overrides.Size(); ++i)
      if (!ApplyOverride(overrides.Element(i), o, ctx)) ok = false;
  }
  return ok;
}

}  // namespace

SceneObject* BuildTemplate(World& world, const nlohmann::json& json, const std::string& file,
                           std::vector<std::string>& errors, int depth) {
  TemplateLoadContext ctx(file, &errors);
  size_t errorsBefore = errors.size();
  SceneObject* root = world.CreateTemplate("Template");
  JsonReader r(json, file, &errors);
  SceneObject* built = nullptr;
  // Build the root's content as a child of a holder, then lift it out as the template root.
  bool ok = BuildNode(world, r, root, built, ctx, errors, depth);
  // Has to come before the holder is destroyed, which takes its whole subtree along.
  if (built) {
    built->transform().SetParent(nullptr, false);
  }
  world.DestroyImmediate(root);
  if (!built) return nullptr;
  // Resolving waits until here so that a path can name an object described later in the file or
  // brought in by an included template.
  ctx.SetRoot(built);
  if (!ctx.ResolveAll()) ok = false;
  if (errors.size() != errorsBefore) ok = false;  // any problem makes the template unusable
  if (!ok) {
    world.DestroyImmediate(built);
    return nullptr;
  }
  return built;
}

}  // namespace gumdrop::engine
