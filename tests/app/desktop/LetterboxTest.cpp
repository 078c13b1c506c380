#include "gumdrop/desktop/Letterbox.h"

#include <gtest/gtest.h>

namespace gumdrop::desktop {
namespace {

struct FitCase {
  int dw, dh, ww, wh;
  int x, y, w, h;
};

TEST(LetterboxTest, FitsThePortraitPictureWithBarsOnTheSpareSides) {
  const FitCase cases[] = {
      {720, 1280, 720, 1280, 0, 0, 720, 1280},      // exact: no bar
      {1000, 1280, 1000, 1280, 140, 0, 720, 1280},  // wide: bars left and right
      {720, 1400, 720, 1400, 0, 60, 720, 1280},     // tall: bars above and below
      {1280, 720, 1280, 720, 437, 0, 405, 720},     // landscape window
      {1440, 2560, 720, 1280, 0, 0, 1440, 2560},    // high density: twice the pixels
      {0, 0, 0, 0, 0, 0, 1, 1},                     // minimised: never an empty picture
  };
  for (const FitCase& c : cases) {
    Letterbox b = Letterbox::Fit(c.dw, c.dh, c.ww, c.wh, 720, 1280);
    SCOPED_TRACE(testing::Message() << c.dw << "x" << c.dh);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.width, c.w);
    EXPECT_EQ(b.height, c.h);
  }
}

TEST(LetterboxTest, WindowPointsBecomeLowerLeftScreenPixels) {
  Letterbox b = Letterbox::Fit(1000, 1280, 1000, 1280, 720, 1280);
  // The picture's top-left pixel is the screen's top row, its bottom-left pixel is (0, 0).
  EXPECT_EQ(b.WindowToScreen(140, 0), (engine::Vec2{0, 1279}));
  EXPECT_EQ(b.WindowToScreen(140, 1279), (engine::Vec2{0, 0}));
  EXPECT_EQ(b.WindowToScreen(859, 640), (engine::Vec2{719, 639}));
  EXPECT_TRUE(b.Contains(b.WindowToScreen(500, 640)));
  // On the bars: outside the picture.
  EXPECT_FALSE(b.Contains(b.WindowToScreen(100, 640)));
  EXPECT_FALSE(b.Contains(b.WindowToScreen(900, 640)));
}

TEST(LetterboxTest, HighDensityWindowsScaleWindowUnitsToPixels) {
  Letterbox b = Letterbox::Fit(1440, 2560, 720, 1280, 720, 1280);
  EXPECT_FLOAT_EQ(b.pixelsPerWindowUnitX, 2);
  EXPECT_EQ(b.WindowToScreen(360, 640), (engine::Vec2{720, 1279}));
  EXPECT_EQ(b.NormalizedToScreen(0.5f, 0.5f, 720, 1280), (engine::Vec2{720, 1279}));
  EXPECT_EQ(b.NormalizedToScreen(0, 1, 720, 1280), (engine::Vec2{0, -1}));
}

}  // namespace
}  // namespace gumdrop::desktop
