// Chooses the colours of new items.
//
// A new item should not complete a line the moment it appears: every colour that already stands
// twice in a row next to the square (below, above, right or left) is left out of the draw. The
// draw gives up on the exclusions once only one colour (or none) would be left, so it never
// loops forever; the field's clean-up after the first fill removes what slips through.
//
// The generator keeps no state. The level controller makes one per level and hands it to every
// field and square.
#pragma once

namespace gumdrop::blocks {
class Square;
}

namespace gumdrop::items {

class IColorGenerator {
 public:
  virtual ~IColorGenerator() = default;
  /// A colour for a new item on `square`.
  virtual int GenColor(blocks::Square* square, int maxColors, int exceptColor,
                       bool onlyNONEType) = 0;
};

class ColorGenerator : public IColorGenerator {
 public:
  /// A colour from 0 to the level's colour limit - 1, avoiding the colours that would make a
  /// line with the square's neighbours. `maxColors` is used only when no level is loaded (tools,
  /// tests); `exceptColor` and `onlyNONEType` are ignored (the game always passes -1 and false).
  int GenColor(blocks::Square* square, int maxColors, int exceptColor, bool onlyNONEType) override;

  /// The colour count in play: the current level's colour limit, else `fallback`.
  static int ColorCount(int fallback);
  /// A generator for fields and squares built without the level's (tools, tests); the
  /// generator keeps no state, so one serves them all.
  static ColorGenerator& Default();
};

}  // namespace gumdrop::items
