// Chooses the colours of new items.
//
// Placeholder rules: a colour drawn uniformly from the level's colour limit. Item generation
// (a later issue) gives it the rule that a new item never completes a ready-made line.
#pragma once

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class IColorGenerator {
 public:
  virtual ~IColorGenerator() = default;
  /// A colour for a new item on `square`, below `maxColors` and the level's colour limit.
  virtual int GenColor(blocks::Square* square, int maxColors, int exceptColor,
                       bool onlyNONEType) = 0;
};

class ColorGenerator : public IColorGenerator {
 public:
  int GenColor(blocks::Square* square, int maxColors, int exceptColor, bool onlyNONEType) override;
};

}  // namespace gumdrop::items
