// Object templates authored as JSON, built through a component factory.
//
//   { "name": "Item", "tag": "Item", "layer": "Item", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1],
//     "components": [ { "type": "SpriteRenderer", "sprite": "Sprites/Items/candy_0" } ],
//     "children": [ { "name": "Sprite", ... }, { "template": "Effects/Glow", "name": "glow" } ] }
//
// "rotation" is Euler degrees. A child with "template" is a copy of that template, with the
// child's own name, transform and active flag applied, its "components" and "children" added, and
// its "overrides" read into components it already has:
//
//     { "template": "UI/Buttons/Play", "overrides": [
//         { "type": "UIElement", "anchoredPosition": [-140, 50] },
//         { "path": "Label", "type": "TextLabel", "text": "Resume" } ] }
//
// Each override names the object by "path" below the node ("" or none: the node itself) and the
// component by its "type"; the component's Load reads the fields given and leaves the others.
// A reference in an override is a path from the root of the template being built. A component field
// that refers to an object inside the same template gives its path from the template root ("" is
// the root, "Sprite/Shadow" a grandchild); such references are resolved once the tree is built, and
// in a clone they point into the clone.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::engine {

class World;

class ComponentFactory {
 public:
  using Maker = std::function<std::unique_ptr<Component>()>;
  static void Register(const std::string& typeName, Maker maker);
  template <class T>
  static void Register(const std::string& typeName) {
    Register(typeName, [] { return std::make_unique<T>(); });
  }
  static std::unique_ptr<Component> Make(const std::string& typeName);
  static bool Has(const std::string& typeName);
  /// Every registered type name, in name order.
  static std::vector<std::string> TypeNames();
};

/// Handed to Component::Load: resolves references to objects inside the template being built.
class TemplateLoadContext {
 public:
  TemplateLoadContext(std::string file, std::vector<std::string>* errors)
      : file_(std::move(file)), errors_(errors) {}

  const std::string& file() const { return file_; }
  /// JSON path of the component being loaded, for messages.
  const std::string& where() const { return where_; }

  /// `value` is a path from the template root; resolved when the tree is complete.
  void RefObject(const nlohmann::json& value, Ref<SceneObject>& out);
  template <class T>
  void RefComponent(const nlohmann::json& value, Ref<T>& out) {
    AddPending(value, [&out](SceneObject* o) {
      T* c = o->GetComponent<T>();
      out = c;
      return c != nullptr;
    });
  }

  // Used by the template builder.
  void SetWhere(std::string w) { where_ = std::move(w); }
  void SetRoot(SceneObject* root) { root_ = root; }
  bool ResolveAll();
  void Error(const std::string& what);
  /// The references asked for so far; DisarmPendingFrom(n) keeps those asked for since only as
  /// checks: a path that leads nowhere is still reported, but a component that failed to load
  /// (and is freed) is never written into by ResolveAll.
  size_t PendingCount() const { return pending_.size(); }
  void DisarmPendingFrom(size_t count);

 private:
  void AddPending(const nlohmann::json& value, std::function<bool(SceneObject*)> bind);
  struct Pending {
    std::string path;
    std::string where;
    std::function<bool(SceneObject*)> bind;
  };
  std::string file_;
  std::vector<std::string>* errors_;
  std::string where_;
  SceneObject* root_ = nullptr;
  std::vector<Pending> pending_;
};

/// Builds a dormant template tree from JSON into `world`; null (with problems recorded as
/// "file: json-path: what is wrong") when it is unusable.
SceneObject* BuildTemplate(World& world, const nlohmann::json& json, const std::string& file,
                           std::vector<std::string>& errors, int depth = 0);

}  // namespace gumdrop::engine
