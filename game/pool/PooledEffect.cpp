#include "pool/PooledEffect.h"

#include "gumdrop/engine/SceneObject.h"
#include "level/TemplateFields.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::pool {

engine::Status PooledEffect::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"lifetime"});
  float t = lifetime;
  if (f.r().Get("lifetime", t)) {
    if (t > 0)
      lifetime = t;
    else
      f.Error("lifetime", "must be above 0 seconds");
  }
  return f.Finish();
}

void PooledEffect::OnEnable() {
  // The pool's warm-up enables each new instance once before switching it off; that brief
  // enabling starts a wait that ends with the deactivation.
  StartTask(GoBack());
}

engine::Task PooledEffect::GoBack() {
  co_await engine::Seconds(lifetime);
  if (ObjectPooler* pool = ObjectPooler::Instance.get())
    pool->PutBack(gameObject());
  else
    gameObject()->SetActive(false);
}

}  // namespace gumdrop::pool
