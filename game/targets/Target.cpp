#include "targets/Target.h"

#include "targets/TargetFactory.h"

namespace gumdrop::targets {

std::string Target::ToString() const {
  return std::string(TargetFactory::kPrefix) + ClassName();
}

}  // namespace gumdrop::targets
