#include "field/Register.h"

#include "field/FieldBoard.h"
#include "gumdrop/engine/Template.h"

namespace gumdrop::field {

void RegisterFieldTypes() {
  engine::ComponentFactory::Register<FieldBoard>("FieldBoard");
}

}  // namespace gumdrop::field
