// Hears the colour an item was given (the item itself, and child pictures that follow it).
#pragma once

namespace gumdrop::items {

class IColorChangable {
 public:
  virtual ~IColorChangable() = default;
  virtual void OnColorChanged(int color) = 0;
};

}  // namespace gumdrop::items
