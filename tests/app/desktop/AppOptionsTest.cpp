/*
 * Checks how the desktop program's command line is parsed, without starting a game. Good argument
 * lists are compared field by field, while bad ones must return an error whose text points at the
 * offending option.
 */
#include "gumdrop/desktop/AppOptions.h"

#include <gtest/gtest.h>

namespace gumdrop::desktop {
namespace {

TEST(AppOptionsTest, ReadsTheOptions) {
  // An empty command line is valid and shows the defaults: no demo, zero for frames and level, and
  // a 720 x 1280 picture.
  auto none = AppOptions::Parse({});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->demo);
  EXPECT_EQ(none->frames, 0);
  EXPECT_EQ(none->level, 0);
  EXPECT_EQ(none->width, 720);
  EXPECT_EQ(none->height, 1280);

  // Mixes the two ways of giving a value, as a separate argument and after an equals sign; both
  // must work in one command line.
  auto o =
      AppOptions::Parse({"--demo", "--frames", "30", "--screenshot", "out.png", "--size=360x640"});
  ASSERT_TRUE(o) << o.error();
  EXPECT_TRUE(o->demo);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_EQ(o->width, 360);
  EXPECT_EQ(o->height, 640);

  auto level = AppOptions::Parse({"--level=4"});
  ASSERT_TRUE(level) << level.error();
  EXPECT_EQ(level->level, 4);

  auto replay = AppOptions::Parse({"--replay", "swaps.txt", "--seed", "7"});
  ASSERT_TRUE(replay) << replay.error();
  EXPECT_EQ(replay->replay, "swaps.txt");
  EXPECT_EQ(replay->seed, 7);

  // A scripted pointer may run beside a replay.
  auto scripted = AppOptions::Parse(
      {"--level", "1", "--input", "drags.input", "--replay=swaps.txt", "--report", "r.json"});
  ASSERT_TRUE(scripted) << scripted.error();
  EXPECT_EQ(scripted->input, "drags.input");
  EXPECT_EQ(scripted->replay, "swaps.txt");
  EXPECT_EQ(scripted->report, "r.json");

  auto memory = AppOptions::Parse({"--frames", "1200", "--memory-every=100"});
  ASSERT_TRUE(memory) << memory.error();
  EXPECT_EQ(memory->memoryEvery, 100);
}

TEST(AppOptionsTest, RefusesWrongOptionsNamingThem) {
  // Each row pairs arguments with a piece of the expected message. Some values are well formed yet
  // refused: "0" frames gets the same message as a word, and "10x10" is rejected although
  // "360x640" passes above. The --report row puts --demo last, so a conflict must be found
  // whatever the order of the options.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "ten"}, "\"ten\" is not a number"},
      {{"--frames", "0"}, "\"0\" is not a number"},
      {{"--frames", "5x"}, "\"5x\""},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
      {{"--level", "-1"}, "--level: \"-1\""},
      {{"--demo", "--level", "2"}, "can't go with --demo"},
      {{"--size", "720"}, "--size: \"720\""},
      {{"--size", "10x10"}, "--size: \"10x10\""},
      {{"--replay"}, "--replay needs a script file"},
      {{"--demo", "--replay", "moves.txt"}, "can't go with --demo"},
      {{"--seed", "x"}, "--seed: \"x\""},
      {{"--input"}, "--input needs a script file"},
      {{"--input="}, "--input needs a script file"},
      {{"--demo", "--input", "drags.input"}, "--input plays the game; it can't go with --demo"},
      {{"--report"}, "--report needs a file name"},
      {{"--report", "r.json", "--demo"}, "--report tells how a game ended; it can't go"},
      {{"--memory-every", "60"}, "--memory-every needs --frames"},
      {{"--frames", "9", "--memory-every", "0"}, "--memory-every: \"0\""},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
  };
  for (const auto& [args, needle] : cases) {
    auto r = AppOptions::Parse(args);
    // Names the failing row by its first argument, so each row needs at least one.
    SCOPED_TRACE(args[0]);
    ASSERT_FALSE(r);
    // Only a part of the message is compared, so the wording around it may change freely; the full
    // error is printed on a mismatch.
    EXPECT_NE(r.error().find(needle), std::string::npos) << r.error();
  }
}

}  // namespace
}  // namespace gumdrop::desktop
