#include <gtest/gtest.h>

#include "gumdrop/desktop/Replay.h"

using gumdrop::desktop::Replay;

TEST(Replay, ReadsSwapsAndAutoMovesInFrameOrder) {
  auto r = Replay::Parse("# a comment\n\n400 auto\n120 swap 3 4 4 4   # the first\n");
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->steps().size(), 2u);
  EXPECT_EQ(r->steps()[0].frame, 120);
  EXPECT_FALSE(r->steps()[0].automatic);
  EXPECT_EQ(r->steps()[0].col2, 4);
  EXPECT_TRUE(r->steps()[1].automatic);
}

TEST(Replay, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"x swap 1 1 1 2", "line 1: \"x\" is not a frame number"},
      {"\n10", "line 2: a frame needs \"swap\" or \"auto\""},
      {"10 jump", "line 1: \"jump\" is neither"},
      {"10 swap 1 1 1", "line 1: \"swap\" needs four whole numbers"},
      {"10 auto now", "line 1: unexpected \"now\""},
      {"-5 auto", "is not a frame number"},
  };
  for (const Case& c : cases) {
    auto r = Replay::Parse(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
  }
  auto missing = Replay::Load("/nonexistent/replay.txt");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("can't be read"), std::string::npos);
}

TEST(Replay, WithoutALevelNothingIsTaken) {
  auto r = Replay::Parse("0 auto\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Apply(5), 0);
  EXPECT_EQ(r->taken(), 0);
  EXPECT_EQ(r->Apply(6), 0) << "each step is tried once";
}
