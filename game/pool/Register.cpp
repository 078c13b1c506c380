/*
 * Makes the pool's settings loader and component types known to the engine. The strings are the
 * names templates use, so changing one breaks every template that mentions it.
 */
#include "pool/Register.h"

#include "gumdrop/engine/Template.h"
#include "pool/ObjectPooler.h"
#include "pool/PoolBehaviour.h"
#include "pool/PooledEffect.h"
#include "pool/PoolerScriptable.h"
#include "pool/ScorePopup.h"

namespace gumdrop::pool {

void RegisterPoolTypes() {
  PoolerScriptable::Register();
  engine::ComponentFactory::Register<ObjectPooler>("ObjectPooler");
  engine::ComponentFactory::Register<PoolBehaviour>("PoolBehaviour");
  engine::ComponentFactory::Register<PooledEffect>("PooledEffect");
  engine::ComponentFactory::Register<ScorePopup>("ScorePopup");
}

}  // namespace gumdrop::pool
