#include "items/ExplAround.h"

#include <set>
#include <vector>

#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Tweens.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "level/TemplateFields.h"

namespace gumdrop::items {

using engine::Vec2;
using engine::Vec3;

engine::Status ExplAround::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"push", "seconds"});
  float p = push, s = seconds;
  if (f.r().Get("push", p)) {
    if (p > 0)
      push = p;
    else
      f.Error("push", "must be above 0");
  }
  if (f.r().Get("seconds", s)) {
    if (s > 0)
      seconds = s;
    else
      f.Error("seconds", "must be above 0 seconds");
  }
  return f.Finish();
}

void ExplAround::SetItem(Item* package) {
  const level::LevelState* lm = level::LevelState::THIS;
  if (!package || !package->square || !lm) return;
  const Vec2 from = package->transform().position().xy();
  std::set<const Item*> pushed{package};
  for (Item* it : lm->GetItemsAround9(package->square.get())) {
    if (!it || !pushed.insert(it).second) continue;
    engine::SceneObject* part = it->itemAnimTransform.get();
    // An item without a picture child would be moved off its square: it is left alone.
    if (!part || part == it->gameObject()) continue;
    Vec2 d = it->transform().position().xy() - from;
    const float len = d.Length();
    if (len < 1e-4f) continue;
    d = d / len;
    // The picture's offset is in the item's own units.
    const float scale = it->transform().lossyScale().x;
    if (scale <= 1e-6f) continue;
    const Vec3 rest = it->defaultTransformPosition;
    const Vec3 out{rest.x + d.x * push / scale, rest.y + d.y * push / scale, rest.z};
    engine::Tweens::LocalMove(part, out, seconds * 0.5f)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(2, engine::LoopType::Yoyo);
    // Out of the pool until the push is over, then back at rest.
    it->ResetPackageAnimation(seconds + 0.05f);
  }
}

}  // namespace gumdrop::items
