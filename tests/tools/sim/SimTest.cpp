// The balancing simulator on small levels of its own (fixtures/Levels): one that any accepted
// move wins, one whose goal colour never comes, and two squares that never hold a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Batch.h"
#include "Board.h"
#include "Runner.h"
#include "Stats.h"
#include "support/TempDataRoot.h"

namespace gumdrop::sim {
namespace {

namespace fs = std::filesystem;

// Level numbers of the three fixtures. The hang test also spells 8 out in replay names and table
// lines, so a renumbered fixture needs those strings changed too.
constexpr int kSureWin = 6, kSureLoss = 7, kHang = 8;

// Reads the bytes as they stand. A file that can't be opened gives an empty string, not a failure,
// so two missing files would compare equal.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game's data with the three test levels beside the shipped ones.
class SimLevels : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share one data folder and must keep their output
  // apart through Out. A fixture keeps its path relative to the fixtures folder, which puts
  // fixtures/Levels/x at Levels/x in the data root.
  static void SetUpTestSuite() {
    data_ = new support::TempDataRoot();
    data_->CopyAllGameData();
    const fs::path fixtures = fs::path(GUMDROP_TEST_SOURCE_DIR) / "tests/tools/sim/fixtures";
    for (const auto& e : fs::recursive_directory_iterator(fixtures))
      if (e.is_regular_file())
        data_->Write(fs::relative(e.path(), fixtures).string(), Read(e.path()));
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  // The seed is left at the default of BatchOptions, which the error test expects to be 1.
  // maxFrames bounds a run that never ends; the hang test lowers it after this call.
  static BatchOptions Options(std::vector<int> levels, std::vector<std::string> agents, int runs) {
    BatchOptions o;
    o.dataRoot = data_->path();
    o.levels = std::move(levels);
    o.agents = std::move(agents);
    o.runs = runs;
    o.maxFrames = 3000;
    o.agentOptions.lookaheadWidth = 3;
    return o;
  }
  // The running test's name goes in front, so several tests can each ask for "o" and still write
  // to different folders.
  fs::path Out(const std::string& name) const {
    return data_->path() / "out" /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            name);
  }
  // Takes the parsed rule without looking at a failure, so pass only texts that KeepRule accepts.
  static KeepRule Keep(const std::string& text) { return KeepRule::Parse(text).value(); }

  static support::TempDataRoot* data_;
};
support::TempDataRoot* SimLevels::data_ = nullptr;

// Compares runs by their printed line, the same form that the broken-file test writes into
// runs.jsonl. Order counts: equal runs in another order make unequal lists.
std::vector<std::string> Lines(const std::vector<RunRecord>& runs) {
  std::vector<std::string> out;
  for (const RunRecord& r : runs) out.push_back(RunLine(r));
  return out;
}

// --- the pass rate's interval ---

TEST(SimStats, TheWilsonIntervalHasItsKnownValues) {
  struct Case {
    int wins, runs;
    double low, high;
  };
  // Bounds are given to four decimals, hence the tolerance of half a last digit. For 0 of 10 the
  // upper bound is 3.8416 / (10 + 3.8416) = 0.2775, with 3.8416 being 1.96 squared; 10 of 10
  // mirrors it at 0.7225. No runs at all must give the full range 0 to 1 and not divide by zero.
  const Case cases[] = {{0, 10, 0.0, 0.2775}, {5, 10, 0.2366, 0.7634},   {10, 10, 0.7225, 1.0},
                        {1, 1, 0.2065, 1.0},  {81, 263, 0.2553, 0.3662}, {190, 200, 0.9104, 0.9726},
                        {0, 0, 0.0, 1.0}};
  for (const Case& c : cases) {
    const Interval i = Wilson(c.wins, c.runs);
    EXPECT_NEAR(i.low, c.low, 5e-5) << c.wins << " of " << c.runs;
    EXPECT_NEAR(i.high, c.high, 5e-5) << c.wins << " of " << c.runs;
  }
}

// Runs made up for the summary: `wins` of `runs` won.
std::vector<RunRecord> Made(int level, const std::string& agent, int wins, int runs) {
  std::vector<RunRecord> out;
  // The wins come first: 2 of 3 gives win, win, lose. Every win has 4 left of its limit, so the
  // mean over wins is exactly 4.0 however many there are.
  for (int i = 0; i < runs; ++i) {
    RunRecord r;
    r.level = level;
    r.agent = agent;
    r.run = i;
    r.seed = static_cast<uint32_t>(100 + i);
    r.result = i < wins ? "win" : "lose";
    r.state = i < wins ? "Win" : "PreFailed";
    r.limitLeft = i < wins ? 4 : 0;
    out.push_back(r);
  }
  return out;
}

TEST(SimStats, TheSummarySaysWhereTwoAgentsOrderTheLevelsTheOppositeWay) {
  std::vector<RunRecord> runs;
  // Pass rates for levels 1, 2, 3 are 0.9, 0.1, 0.5 for finder and 0.05, 0.95, 0.55 for greedy.
  // Easiest first that is 1, 3, 2 against 2, 3, 1, so all three pairs are ordered in opposite
  // ways.
  for (auto part : {Made(1, "finder", 18, 20), Made(2, "finder", 2, 20), Made(3, "finder", 10, 20),
                    Made(1, "greedy", 1, 20), Made(2, "greedy", 19, 20), Made(3, "greedy", 11, 20)})
    runs.insert(runs.end(), part.begin(), part.end());
  const auto s = Summarize(runs);
  EXPECT_EQ(s["level_order"]["finder"].dump(), "[1,3,2]");
  EXPECT_EQ(s["level_order"]["greedy"].dump(), "[2,3,1]");
  // Levels 1 and 2 clearly (both agents' intervals apart); 1 and 3, 2 and 3 within the noise of
  // greedy's or finder's runs; nothing for a pair both order alike.
  ASSERT_EQ(s["disagreements"].size(), 3u) << s["disagreements"].dump();
  EXPECT_EQ(s["disagreements"][0]["levels"].dump(), "[1,2]");
  EXPECT_TRUE(s["disagreements"][0]["clear"].get<bool>());
  // The agent's pass rates in the order of the pair's levels: 18 of 20 and 2 of 20.
  EXPECT_EQ(s["disagreements"][0]["finder"].dump(), "[0.9,0.1]");
  const std::string table = Table(s);
  EXPECT_NE(table.find("agents disagree: finder finds level 1 easier than level 2, greedy the "
                       "opposite (clearly, by both intervals)"),
            std::string::npos)
      << table;
  // Entries are per level and agent, and the first is finder on level 1; greedy won only 1 run
  // there.
  const auto& level1 = s["levels"][0];
  EXPECT_EQ(level1["wins"].get<int>(), 18);
  EXPECT_EQ(level1["moves_left_on_wins"]["mean"].get<double>(), 4.0);
}

// A lost run earns no star, even when its score had filled the star bar.
TEST(SimStats, ALostRunCountsAsNoStarEarned) {
  std::vector<RunRecord> runs = Made(1, "finder", 2, 3);
  // Sets the stars on the lost third run as well, so the summary has to go by the result: two runs
  // count under "3" and the lost one under "0".
  for (RunRecord& r : runs) r.stars = 3;
  const auto s = Summarize(runs);
  EXPECT_EQ(s["levels"][0]["stars"].dump(), R"({"0":1,"1":0,"2":0,"3":2})");
}

// --- what a swap's own lines do, as the agents see it ---

// A board drawn row by row: a digit is a candy of that colour, '#' a hole.
Board Drawn(const std::vector<std::string>& rows) {
  // Cells are stored row by row, so column c of row r is at c + r * cols; the separator test
  // indexes them that way. The width comes from the first row, so there must be at least one row
  // and all must be equally long.
  Board b;
  b.rows = static_cast<int>(rows.size());
  b.cols = static_cast<int>(rows[0].size());
  for (const std::string& r : rows)
    for (char ch : r) {
      Cell c;
      if (ch != '#') {
        // A candy gets every ability, leaving only colours, holes and separators to decide a
        // preview. A hole keeps the defaults of Cell.
        c.present = c.hasItem = c.canMove = c.matchable = c.combinable = c.withBonus = true;
        c.colour = ch - '0';
      }
      b.cells.push_back(c);
    }
  return b;
}

TEST(SimBoard, APreviewSeesTheLinesASwapMakesAndTheGoalsTheyServe) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    core::CellSwap swap;
    bool accepted;
    int matched, bonusMade, goalItems;
  };
  GoalNeeds needs;
  needs.colour[0] = 5;  // red candies are asked for
  // A swap is column, row, column, row. In the first case columns 2 and 3 of row 0 change places,
  // turning 0010 into 0001, a line of three. Only colour 0 is wanted, so the blue and green cases
  // match four candies and still serve no goal.
  const Case cases[] = {
      {"three red in a row", {"0010", "1201", "2312"}, {2, 0, 3, 0}, true, 3, 0, 3},
      {"no line", {"0123", "1230", "2301"}, {0, 0, 1, 0}, false, 0, 0, 0},
      {"four blue: a striped candy", {"22021", "01211"}, {2, 1, 2, 0}, true, 4, 1, 0},
      {"a 2 x 2 block of green: a marmalade", {"112", "131", "230"}, {1, 1, 2, 1}, true, 4, 1, 0},
      {"a hole breaks the line", {"00#1", "1230"}, {3, 0, 3, 1}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Board b = Drawn(c.rows);
    const SwapPreview p = Preview(b, c.swap, needs);
    EXPECT_EQ(p.accepted, c.accepted) << c.what;
    EXPECT_EQ(p.matched, c.matched) << c.what;
    EXPECT_EQ(p.bonusMade, c.bonusMade) << c.what;
    EXPECT_EQ(p.goalItems, c.goalItems) << c.what;
  }
}

// A separator between two squares cuts lines and swaps across it, as the field does.
TEST(SimBoard, ASeparatorCutsTheLinesAndTheSwapsAcrossIt) {
  // Column 2 is cut from column 1 by a separator on its left side.
  Board b = Drawn({"0010", "1201", "2312"});
  // Marks column 2 in all three rows; cell 2 + row * 4 is its square in each row.
  for (int row = 0; row < b.rows; ++row)
    b.cells[static_cast<size_t>(2 + row * b.cols)].cutLeft = true;
  GoalNeeds needs;
  // The same board and swap as the accepted first case above, so the separator alone makes the
  // difference.
  EXPECT_FALSE(Preview(b, {2, 0, 3, 0}, needs).accepted) << "0 0 | 0: no line of three";
  const std::vector<core::CellSwap> swaps = AllSwaps(b);
  for (const core::CellSwap& s : swaps)
    EXPECT_FALSE(std::min(s.col1, s.col2) == 1 && std::max(s.col1, s.col2) == 2 && s.row1 == s.row2)
        << "a swap across the separator in row " << s.row1;
  // The 4 x 3 board has 9 pairs side by side and 8 one above the other. The list holds each pair
  // once and isn't limited to swaps that make a line.
  EXPECT_EQ(swaps.size(), 14u) << "17 neighbour pairs less the 3 across the separator";

  // A separator on a top side cuts a column the same way.
  Board c = Drawn({"0", "0", "1", "0"});
  // Cuts row 0 from row 1. The swap of rows 2 and 3 doesn't cross the cut, so it is refused for
  // its line: 0 | 0 0 has only two together.
  c.cells[1].cutUp = true;
  EXPECT_TRUE(Preview(Drawn({"0", "0", "1", "0"}), {0, 2, 0, 3}, needs).accepted);
  EXPECT_FALSE(Preview(c, {0, 2, 0, 3}, needs).accepted);
}

// --- whole runs ---

TEST_F(SimLevels, ALevelThatCannotBeLostIsWonInEveryRun) {
  const auto specs = PlanRuns(Options({kSureWin}, AgentLadder(), 2));
  const auto runs = PlayRuns(specs, 4, Keep("none"), Out("o"));
  // One level, two runs each, for the four agents of AgentLadder; a longer ladder changes this
  // number.
  ASSERT_EQ(runs.size(), 8u);
  for (const RunRecord& r : runs) {
    EXPECT_EQ(r.result, "win") << RunLine(r);
    EXPECT_EQ(r.state, "Win") << RunLine(r);
    EXPECT_GE(r.turns, 1) << RunLine(r);
  }
  const auto s = Summarize(runs);
  for (const auto& e : s["levels"]) {
    EXPECT_EQ(e["pass_rate"].get<double>(), 1.0) << e.dump();
    // Two wins in two runs still leave the lower bound at 2 / (2 + 3.8416) = 0.3424, although the
    // pass rate is 1.
    EXPECT_NEAR(e["wilson95"][0].get<double>(), 0.3424, 1e-4) << "2 of 2";
  }
}

TEST_F(SimLevels, ALevelThatCannotBeWonIsLostInEveryRun) {
  const auto specs = PlanRuns(Options({kSureLoss}, AgentLadder(), 2));
  const auto runs = PlayRuns(specs, 4, Keep("none"), Out("o"));
  ASSERT_EQ(runs.size(), 8u);
  for (const RunRecord& r : runs) {
    EXPECT_EQ(r.result, "lose") << RunLine(r);
    EXPECT_EQ(r.state, "PreFailed") << RunLine(r);
    EXPECT_EQ(r.turns, 2) << "the whole limit is played: " << RunLine(r);
    ASSERT_EQ(r.goals.size(), 1u);
    EXPECT_EQ(r.goals[0].left, 1) << "no yellow candy ever comes: " << RunLine(r);
  }
  const auto s = Summarize(runs);
  for (const auto& e : s["levels"]) {
    EXPECT_EQ(e["wins"].get<int>(), 0) << e.dump();
    // The progress is keyed by goal. Taking the first entry is enough, since each run was just
    // shown to have one goal.
    EXPECT_EQ(e["goal_progress_on_losses"].begin().value().get<double>(), 0.0) << e.dump();
  }
}

TEST_F(SimLevels, ALevelBuiltToHangIsReportedWithItsSeedAndItsReplayKept) {
  BatchOptions o = Options({kHang}, {"finder"}, 2);
  // Run i is expected to get seed 41 + i, hence the 41 and 42 below.
  o.seed = 41;
  o.maxFrames = 400;
  const fs::path out = Out("o");
  auto runs = PlayRuns(PlanRuns(o), 2, Keep("hangs"), out);
  ASSERT_EQ(runs.size(), 2u);
  for (const RunRecord& r : runs) {
    EXPECT_EQ(r.result, "hang") << RunLine(r);
    // A hang is a run that used up its frames without a result, so the count equals the cap set
    // above.
    EXPECT_EQ(r.frames, 400) << RunLine(r);
    EXPECT_EQ(r.replay, "replays/level-8-finder-seed-" + std::to_string(r.seed) + ".replay");
    // The replay path in a record is relative to the output folder, so the folder can be moved
    // together with its replays.
    EXPECT_TRUE(fs::exists(out / r.replay)) << r.replay;
  }
  ASSERT_TRUE(WriteOutputs(out, runs));
  const std::string jsonl = Read(out / "runs.jsonl");
  // Searching for both fields in one string also pins their order in the line: the result directly
  // follows the seed.
  EXPECT_NE(jsonl.find(R"("seed":41,"result":"hang")"), std::string::npos) << jsonl;
  EXPECT_NE(jsonl.find(R"("seed":42,"result":"hang")"), std::string::npos) << jsonl;
  const auto s = Summarize(runs);
  EXPECT_EQ(s["hangs"].get<int>(), 2);
  EXPECT_EQ(s["levels"][0]["hang_seeds"].dump(), "[41,42]");
  const std::string table = Table(s);
  EXPECT_NE(table.find("hang: level 8 agent finder seed 41"), std::string::npos) << table;
  EXPECT_NE(table.find("hang: level 8 agent finder seed 42"), std::string::npos) << table;
}

TEST_F(SimLevels, ALevelThatCannotBeOpenedIsAnErrorNamingWhy) {
  BatchOptions o = Options({99}, {"finder"}, 1);
  const auto runs = PlayRuns(PlanRuns(o), 1, Keep("none"), Out("o"));
  // The failure comes back as a record and not as an exception, so it can be summarised like any
  // other run.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].result, "error");
  EXPECT_NE(runs[0].error.find("level 99 did not come into play"), std::string::npos)
      << runs[0].error;
  EXPECT_NE(runs[0].error.find("Level_99"), std::string::npos) << runs[0].error;
  const auto s = Summarize(runs);
  EXPECT_EQ(s["errors"].get<int>(), 1);
  EXPECT_EQ(s["levels"][0]["error_runs"][0]["seed"].get<uint32_t>(), 1u);
}

// One set of runs, played with one worker, with four, in this process, and in two shards.
TEST_F(SimLevels, TheSameRunsGiveTheSameLinesWithAnyJobsAndTwoShardsMergeIntoTheSameSummary) {
  const BatchOptions all = Options({kSureLoss}, {"random", "greedy"}, 2);
  const auto specs = PlanRuns(all);
  ASSERT_EQ(specs.size(), 4u);
  // Each batch has its own output folder, so neither finds files of the other.
  const auto one = PlayRuns(specs, 1, Keep("none"), Out("one"));
  const auto four = PlayRuns(specs, 4, Keep("none"), Out("four"));
  EXPECT_EQ(Lines(one), Lines(four));
  // A run played here, without a worker process, is the same too.
  EXPECT_EQ(RunLine(PlayRun(specs[3])), RunLine(one[3]));
  // The runs differ from each other, so the equality above says something.
  EXPECT_NE(RunLine(one[0]).substr(RunLine(one[0]).find("score")),
            RunLine(one[1]).substr(RunLine(one[1]).find("score")));

  const fs::path single = Out("single");
  ASSERT_TRUE(WriteOutputs(single, one));
  std::vector<fs::path> shards;
  for (int k = 1; k <= 2; ++k) {
    // Copies the full batch's options, so the shard numbers are the only difference.
    BatchOptions o = all;
    o.shard = k;
    o.shards = 2;
    const auto part = PlanRuns(o);
    EXPECT_EQ(part.size(), 2u) << "run 0 of each agent in shard 1, run 1 in shard 2";
    shards.push_back(Out("shard-" + std::to_string(k)));
    ASSERT_TRUE(WriteOutputs(shards.back(), PlayRuns(part, 2, Keep("none"), shards.back())));
  }
  auto merged = MergeRuns(shards);
  ASSERT_TRUE(merged) << merged.error();
  const fs::path joined = Out("merged");
  ASSERT_TRUE(WriteOutputs(joined, *merged));
  // Byte for byte, so merging must restore the order of the single batch as well as its runs.
  EXPECT_EQ(Read(joined / "runs.jsonl"), Read(single / "runs.jsonl"));
  EXPECT_EQ(Read(joined / "summary.json"), Read(single / "summary.json"));
  // Without this, two summaries that were both missing would pass as equal.
  EXPECT_FALSE(Read(single / "summary.json").empty());

  // The same shard twice is refused, naming both folders.
  auto twice = MergeRuns({shards[0], shards[1], shards[0]});
  ASSERT_FALSE(twice);
  EXPECT_NE(twice.error().find(shards[0].string()), std::string::npos) << twice.error();
  EXPECT_NE(twice.error().find("the same shard twice"), std::string::npos) << twice.error();
}

TEST_F(SimLevels, ABrokenRunsFileIsRefusedNamingItsLineAndWhatIsWrong) {
  const fs::path dir = Out("broken");
  fs::create_directories(dir);
  RunRecord r;
  r.level = 1;
  r.agent = "finder";
  r.result = "win";
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // ReadRuns opens the file.
  std::ofstream(dir / "runs.jsonl") << RunLine(r) << "\n"
                                    << R"({"level": 1, "agent": "finder"})"
                                    << "\n";
  auto runs = ReadRuns(dir);
  ASSERT_FALSE(runs);
  EXPECT_NE(runs.error().find("runs.jsonl: line 2: a field is missing"), std::string::npos)
      << runs.error();
  auto none = ReadRuns(dir / "nowhere");
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().find("nowhere/runs.jsonl: can't be read"), std::string::npos)
      << none.error();
}

}  // namespace
}  // namespace gumdrop::sim
