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
    maker = it->second;
  }
  return maker();
}

bool ComponentFactory::Has(const std::string& typeName) {
  MakerTable& t = Makers();
  std::lock_guard lock(t.mutex);
  return t.makers.count(typeName) != 0;
}

void TemplateLoadContext::Error(const std::string& what) {
  if (errors_)
    errors_->push_back(file_ + ": " + (where_.empty() ? "(root)" : where_) + ": " + what);
}

void TemplateLoadContext::AddPending(const nlohmann::json& value,
                                     std::function<bool(SceneObject*)> bind) {
  if (!value.is_string()) {
    Error("expected a path inside the template, found " + JsonReader::TypeName(value));
    return;
  }
  pending_.push_back({value.get<std::string>(), where_, std::move(bind)});
}

void TemplateLoadContext::RefObject(const nlohmann::json& value, Ref<SceneObject>& out) {
  AddPending(value, [&out](SceneObject* o) {
    out = o;
    return true;
  });
}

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
  r.Get("position", t.localPosition);
  Vec3 euler = t.localEulerAngles();
  if (r.Has("rotation")) {
    if (r.Get("rotation", euler)) t.localRotation = Quat::Euler(euler);
  }
  r.Get("scale", t.localScale);
}

bool BuildNode(World& world, const JsonReader& r, SceneObject* parent, SceneObject*& out,
               TemplateLoadContext& ctx, std::vector<std::string>& errors, int depth) {
  if (!r.ExpectObject()) return false;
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
      std::string why;
      if (!comp->Load(c.json(), ctx, why)) {
        c.Error(why.empty() ? "unusable " + type : why);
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
  if (built) {
    built->transform().SetParent(nullptr, false);
  }
  world.DestroyImmediate(root);
  if (!built) return nullptr;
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
