// Anything that belongs to one field of the level.
#pragma once

namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::blocks {

class IField {
 public:
  virtual ~IField() = default;
  virtual field::FieldBoard* GetField() const = 0;
};

}  // namespace gumdrop::blocks
