/*
 * Tests how script files are read and refused. Replay reads swaps, automatic moves and spreads,
 * and PointerScript reads pointer lines; for both, Parse works on text and Load on a file, whose
 * path it puts in front of the error. The last test gives the same files to both loaders, so a
 * script written for one must be turned down by the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gumdrop/desktop/PointerScript.h"
#include "gumdrop/desktop/Replay.h"

using gumdrop::desktop::PointerScript;
using gumdrop::desktop::Replay;

TEST(Replay, ReadsSwapsAndAutoMovesInFrameOrder) {
  auto r = Replay::Parse("# a comment\n\n400 auto\n120 swap 3 4 4 4   # the first\n500 spread\n");
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->steps().size(), 3u);
  // Sorted by frame, the steps are 120 swap, 400 auto and 500 spread, although the file names 400
  // first.
  EXPECT_EQ(r->steps()[0].frame, 120);
  EXPECT_FALSE(r->steps()[0].automatic);
  EXPECT_EQ(r->steps()[0].col2, 4);
  EXPECT_TRUE(r->steps()[1].automatic);
  EXPECT_TRUE(r->steps()[2].spread);
  EXPECT_FALSE(r->steps()[2].automatic);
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
  // Frame 5 is past the step's frame 0, so the step is due; with no level to play in, it is used
  // up without counting as taken.
  EXPECT_EQ(r->Apply(5), 0);
  EXPECT_EQ(r->taken(), 0);
  EXPECT_EQ(r->Apply(6), 0) << "each step is tried once";
}

// --replay and --input name files; a folder or a file with nothing to do is refused as clearly
// as a line that makes no sense, so a mistyped path never runs the game unscripted.
TEST(ScriptFiles, AFolderOrAnEmptyScriptIsRefusedByName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "gumdrop-script-files";
  // Clears what an earlier run may have left, since a failed ASSERT returns before the clean-up at
  // the end.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  // Opening the stream and letting it close at once creates a file of zero bytes.
  std::ofstream(dir / "empty");
  std::ofstream(dir / "comments") << "# nothing yet\n\n";
  std::ofstream(dir / "swap") << "10 auto\n";
  std::ofstream(dir / "drag") << "10 down 5 5\n";
  struct Case {
    const char* file;
    const char* replay;  // what the refusal says, or null when accepted
    const char* input;
  };
  const Case cases[] = {
      {"folder", "is a folder, not a script file", "is a folder, not a script file"},
      {"empty", "holds no swaps", "holds no pointer lines"},
      {"comments", "holds no swaps", "holds no pointer lines"},
      {"swap", nullptr, "is not an action"},
      {"drag", "is neither", nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.file).string();
    auto replay = Replay::Load(path);
    auto input = PointerScript::Load(path, 720, 1280);
    if (c.replay) {
      ASSERT_FALSE(replay) << c.file;
      // rfind from position 0 can match only at the very start, so this demands that the error
      // begins with the path.
      EXPECT_EQ(replay.error().rfind(path + ": ", 0), 0u) << replay.error();
      EXPECT_NE(replay.error().find(c.replay), std::string::npos) << replay.error();
    } else {
      // The text after << is evaluated only when the check fails, so error() is not asked of a
      // script that loaded.
      EXPECT_TRUE(replay) << c.file << ": " << replay.error();
    }
    if (c.input) {
      ASSERT_FALSE(input) << c.file;
      EXPECT_EQ(input.error().rfind(path + ": ", 0), 0u) << input.error();
      EXPECT_NE(input.error().find(c.input), std::string::npos) << input.error();
    } else {
      EXPECT_TRUE(input) << c.file << ": " << input.error();
    }
  }
  fs::remove_all(dir);
}
