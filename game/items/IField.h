// Anything that belongs to one field of the level.
#pragma once

namespace gumdrop::level {
class FieldBoard;
}

namespace gumdrop::items {

class IField {
 public:
  virtual ~IField() = default;
  virtual level::FieldBoard* GetField() const = 0;
};

}  // namespace gumdrop::items
