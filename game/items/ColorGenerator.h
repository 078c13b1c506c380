// Chooses the colours of new items.
//
// Placeholder: one is made for every level; item generation (a later issue) gives it its rules
// (the level's colour limit and no ready-made matches).
#pragma once

namespace gumdrop::items {

class IColorGenerator {
 public:
  virtual ~IColorGenerator() = default;
};

class ColorGenerator : public IColorGenerator {};

}  // namespace gumdrop::items
