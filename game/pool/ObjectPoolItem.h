// One row of the pool's configuration: which template to keep instances of, how many to make up
// front, whether more may be made on demand, and the grouping object they are parented under.
//
// The settings asset names the template by resource path; the pool resolves it into the
// template object of the running world (`objectToPool`). A row whose template is missing is
// skipped at warm-up and when growing.
#pragma once

#include <string>

#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/SceneObject.h"

namespace gumdrop::pool {

struct ObjectPoolItem {
  engine::Ref<engine::SceneObject> objectToPool;  // the template; its name is the pool tag
  std::string objectToPoolPath;                   // as authored ("Items/Item"), "" for none
  std::string poolName;                           // grouping object the instances live under
  int amountToPool = 0;
  bool shouldExpand = false;
  bool inEditor = false;  // authoring hint only; the running game never reads it
};

}  // namespace gumdrop::pool
