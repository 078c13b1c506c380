/*
 * Resolves a goal's index to its catalogue entry, registering the level asset types before the
 * load.
 */
#include "level/TargetType.h"

#include "gumdrop/engine/Resources.h"
#include "level/LevelAssets.h"
#include "level/TargetEditorScriptable.h"

namespace gumdrop::targets {

const TargetContainer* TargetType::GetTarget() const {
  level::LevelAssets::Register();
  auto catalogue = engine::Resources::Load<TargetEditorScriptable>(TargetEditorScriptable::kPath);
  // The sign is tested before the cast, as -1 would become a huge size_t. Five entries accept 0 to
  // 4.
  if (!catalogue || type < 0 || static_cast<size_t>(type) >= catalogue->targets.size())
    return nullptr;
  return &catalogue->targets[static_cast<size_t>(type)];
}

}  // namespace gumdrop::targets
