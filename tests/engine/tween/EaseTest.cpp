/*
 * Checks the easing curves through EaseValue and the name lookup through EaseName and
 * EaseFromName. Two tests loop over the table kAll, so they cover just the curves listed there.
 * The others check chosen points of single curves, and that back and elastic leave the range 0 to
 * 1 while OutBounce stays in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "gumdrop/engine/Ease.h"

using namespace gumdrop::engine;

namespace {
constexpr Ease kAll[] = {Ease::Linear,    Ease::InQuad,     Ease::OutQuad,     Ease::InOutQuad,
                         Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,  Ease::InSine,
                         Ease::OutSine,   Ease::InOutSine,  Ease::InBack,      Ease::OutBack,
                         Ease::InOutBack, Ease::InBounce,   Ease::OutBounce,   Ease::InOutBounce,
                         Ease::InElastic, Ease::OutElastic, Ease::InOutElastic};
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  for (Ease e : kAll) {
    SCOPED_TRACE(std::string(EaseName(e)));
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << "progress is clamped";
    EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << "progress is clamped";
  }
}

TEST(Ease, KnownValuesOfTheCurves) {
  struct Case {
    Ease ease;
    float t, value;
  };
  // Worked by hand, InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875. OutBounce first touches 1 at
  // t = 1 / 2.75; at 0.5 it is still on that first arc, 7.5625 * 0.25 subtracted from nothing else
  // would exceed 1, so the value comes from the next arc.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f);
  }
}

TEST(Ease, BackAndElasticOvershootBounceStaysInside) {
  EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_LT(EaseValue(Ease::InOutBack, 0.15f), 0.0f);
  EXPECT_GT(EaseValue(Ease::InOutBack, 0.85f), 1.0f);
  float maxElastic = 0;
  // Samples 0.01 to 0.99; both ends are left out because they are checked exactly above.
  for (int i = 1; i < 100; ++i) {
    float t = i / 100.0f;
    maxElastic = std::max(maxElastic, EaseValue(Ease::OutElastic, t));
    float b = EaseValue(Ease::OutBounce, t);
    EXPECT_GE(b, 0.0f);
    EXPECT_LE(b, 1.0f);
  }
  EXPECT_GT(maxElastic, 1.0f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  for (Ease e : kAll) {
    // Linear is also the first curve looked up, so for that one only the returned true shows that
    // the name was found.
    Ease back = Ease::Linear;
    ASSERT_TRUE(EaseFromName(EaseName(e), back)) << EaseName(e);
    EXPECT_EQ(back, e);
  }
  Ease out = Ease::OutQuad;
  EXPECT_FALSE(EaseFromName("outquad", out));
  EXPECT_FALSE(EaseFromName("", out));
  EXPECT_EQ(out, Ease::OutQuad) << "a refused name leaves the value alone";
}
