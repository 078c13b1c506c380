/*
 * Finds menu windows by registered name or scene path and shows them in a given mode. Show relies
 * on Find, which asks the registry in THIS first and walks the scene's root objects when that
 * yields nothing, so a menu outside the registry can still be reached by its path.
 */
#include "gui/MenuReference.h"

#include "gui/Menu.h"
#include "gumdrop/engine/Canvas.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::gui {

engine::SceneObject* MenuReference::Get(std::string_view name) const {
  // Same order as kMenuNames: the position of the matching name picks the reference. A menu added
  // or moved must change place in that list, here and in BindChildren alike, or a name would open
  // another window.
  const engine::Ref<engine::SceneObject>* refs[] = {
      &PrePlay,   &PreCompleteBanner, &MenuPlay, &MenuComplete, &MenuFailed, &PreFailed,
      &BonusSpin, &BoostShop,         &LiveShop, &GemsShop,     &Reward,     &Daily,
      &Tutorials, &Settings,          &About,    &CancelAccount};
  for (size_t i = 0; i < kMenuNames.size(); ++i)
    if (kMenuNames[i] == name) return refs[i]->get();
  return nullptr;
}

void MenuReference::BindChildren(engine::SceneObject* root) {
  engine::Ref<engine::SceneObject>* refs[] = {
      &PrePlay,   &PreCompleteBanner, &MenuPlay, &MenuComplete, &MenuFailed, &PreFailed,
      &BonusSpin, &BoostShop,         &LiveShop, &GemsShop,     &Reward,     &Daily,
      &Tutorials, &Settings,          &About,    &CancelAccount};
  // `root` is used unchecked, so it must not be null. Every reference is overwritten, also one
  // bound earlier.
  for (size_t i = 0; i < kMenuNames.size(); ++i) *refs[i] = root->Find(kMenuNames[i]);
}

Menu* MenuReference::Find(std::string_view nameOrPath) {
  engine::SceneObject* obj = nullptr;
  if (THIS) obj = THIS->Get(nameOrPath);
  if (!obj) {
    // Inactive menus are not found by the world's path lookup: walk the roots by hand.
    engine::World* w = engine::World::CurrentOrNull();
    if (!w) return nullptr;
    size_t slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    // "CanvasGlobal/MenuPause" gives the head "CanvasGlobal" and the rest "MenuPause"; a name
    // without a slash is all head and leaves the rest empty.
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    // Several roots can share the head's name, so the search goes on until one of them has the
    // rest of the path.
    for (engine::SceneObject* root : w->RootObjects())
      if (root->name == head)
        if ((obj = root->Find(rest))) break;
  }
  // An object without a Menu component counts as not found, and Show then warns.
  return obj ? obj->GetComponent<Menu>() : nullptr;
}

bool MenuReference::Show(std::string_view name, const std::string& mode) {
  Menu* m = Find(name);
  if (!m) {
    engine::Log::Warning("Menus", "no menu named \"" + std::string(name) + "\" in this scene");
    return false;
  }
  m->Show(mode);
  return true;
}

bool MenuReference::ShowByPath(std::string_view path, const std::string& mode) {
  return Show(path, mode);
}

void MenuReference::SetInput(engine::SceneObject* canvasObject, bool enabled) {
  if (!canvasObject) return;
  if (auto* c = canvasObject->GetComponent<engine::Canvas>()) c->inputEnabled = enabled;
}

}  // namespace gumdrop::gui
