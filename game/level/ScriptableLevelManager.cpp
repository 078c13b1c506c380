/*
 * Looks for a level in its own asset first and in the shared older list second, and returns a deep
 * copy made for the requested number. Problems come back as a failed Result whose text names the
 * file, taken from the resource loader's recorded errors where there are any.
 */
#include "level/ScriptableLevelManager.h"

#include "gumdrop/engine/Resources.h"
#include "level/LevelAssets.h"
#include "level/LevelContainer.h"
#include "level/LevelScriptable.h"

namespace gumdrop::level {

namespace {

std::string FirstProblem(const std::string& path) {
  auto problems = engine::Resources::LastErrors(path);
  return problems.empty() ? path + ".json: (root): can't be loaded" : problems.front();
}

bool Exists(const std::string& path) {
  return engine::Resources::Locate(path, {".json"}).ok();
}

}  // namespace

engine::Result<std::shared_ptr<LevelData>> ScriptableLevelManager::LoadLevel(
    int32_t level, std::string_view path) {
  using Loaded = engine::Result<std::shared_ptr<LevelData>>;
  LevelAssets::Register();
  std::string own = std::string(path) + std::to_string(level);
  // Looking before loading keeps the normal fall-back to the older list out of the error log.
  if (engine::Resources::CheckPath(own).ok() && Exists(own)) {
    auto container = engine::Resources::Load<LevelContainer>(own);
    // An asset that exists but doesn't load ends the search here. Falling through to the list
    // would hide the broken file behind an older record of the same level.
    if (!container) return Loaded::Fail(FirstProblem(own));
    LevelData source = container->levelData;
    return source.DeepCopy(level);
  }
  const std::string list(LevelScriptable::kPath);
  if (!Exists(list))
    return Loaded::Fail(own + ".json: (root): no such level (and no " + list + ".json)");
  auto levels = engine::Resources::Load<LevelScriptable>(list);
  if (!levels) return Loaded::Fail(FirstProblem(list));
  const LevelData* entry = levels->GetLevel(level);
  if (!entry)
    return Loaded::Fail(own + ".json: (root): no such level, and " + list + ".json has only " +
                        std::to_string(levels->levels.size()) + " levels");
  // DeepCopy runs on a local copy, not on the list's own entry.
  LevelData source = *entry;
  return source.DeepCopy(level);
}

}  // namespace gumdrop::level
