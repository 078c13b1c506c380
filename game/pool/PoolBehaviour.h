// The mark every pooled instance carries: the tag it is handed out under (its template's name).
#pragma once

#include <string>

#include "gumdrop/engine/Component.h"

namespace gumdrop::pool {

class PoolBehaviour : public engine::Component {
  GUMDROP_COMPONENT(PoolBehaviour)
 public:
  std::string name;
};

}  // namespace gumdrop::pool
