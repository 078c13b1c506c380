#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>

#include "Agent.h"
#include "Board.h"
#include "SimGame.h"
#include "ai/AI.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Random.h"
#include "items/Item.h"
#include "level/LevelData.h"

namespace gumdrop::sim {

namespace {

bool Same(const core::CellSwap& a, const core::CellSwap& b) {
  return (a.col1 == b.col1 && a.row1 == b.row1 && a.col2 == b.col2 && a.row2 == b.row2) ||
         (a.col1 == b.col2 && a.row1 == b.row2 && a.col2 == b.col1 && a.row2 == b.row1);
}

bool Rejected(const core::CellSwap& s, const std::vector<core::CellSwap>& rejected) {
  return std::any_of(rejected.begin(), rejected.end(), [&](const auto& r) { return Same(s, r); });
}

struct Candidate {
  core::CellSwap swap;
  SwapPreview preview;
};

// The swaps the preview expects the game to take, in reading order.
std::vector<Candidate> Candidates(SimGame& game, const std::vector<core::CellSwap>& rejected) {
  std::vector<Candidate> out;
  field::FieldBoard* f = game.field();
  core::LevelManager* lm = game.levelManager();
  if (!f || !lm || !lm->levelData) return out;
  const Board board = Board::Read(*f);
  const GoalNeeds needs = GoalNeeds::Read(*lm->levelData);
  for (const core::CellSwap& s : AllSwaps(board)) {
    if (Rejected(s, rejected)) continue;
    SwapPreview p = Preview(board, s, needs);
    if (p.accepted) out.push_back({s, p});
  }
  return out;
}

// Best value first; among equals the earlier in reading order (a stable sort).
void ByValue(std::vector<Candidate>& c) {
  std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) {
    return a.preview.Value() > b.preview.Value();
  });
}

// The game's move finder's move, asked without disturbing the game: what the search writes into
// the move finder (the hint it found) is put back, and its colour skipping (a random draw) is
// off for this search. None when it finds no move or only one the game slid back.
std::optional<core::CellSwap> FinderMove(SimGame& game,
                                         const std::vector<core::CellSwap>& rejected) {
  field::FieldBoard* f = game.field();
  ai::AI* ai = ai::AI::THIS;
  if (!f || !ai) return std::nullopt;
  const auto preCombine = ai->currentPreCombine;
  const engine::Vec3 direction = ai->vDirection;
  const level::CombineType combineType = ai->currentCombineType;
  items::Item* tip = ai->TipItem();
  const int maxRow = ai->maxRow, maxCol = ai->maxCol;
  const bool changeTip = ai->changeTipAI;
  ai->changeTipAI = false;
  core::CellSwap s;
  const bool found = core::FindHintSwap(*f, s);
  ai->currentPreCombine = preCombine;
  ai->vDirection = direction;
  ai->currentCombineType = combineType;
  ai->SetTipItem(tip);
  ai->maxRow = maxRow;
  ai->maxCol = maxCol;
  ai->changeTipAI = changeTip;
  if (!found || Rejected(s, rejected)) return std::nullopt;
  return s;
}

class RandomAgent : public Agent {
 public:
  explicit RandomAgent(uint32_t seed) : rng_(seed) {}
  std::string_view name() const override { return "random"; }
  std::optional<core::CellSwap> Choose(SimGame& game,
                                       const std::vector<core::CellSwap>& rejected) override {
    std::vector<Candidate> c = Candidates(game, rejected);
    if (c.empty()) return FinderMove(game, rejected);
    return c[static_cast<size_t>(rng_.Range(0, static_cast<int>(c.size())))].swap;
  }

 private:
  engine::Random rng_;
};

class FinderAgent : public Agent {
 public:
  std::string_view name() const override { return "finder"; }
  std::optional<core::CellSwap> Choose(SimGame& game,
                                       const std::vector<core::CellSwap>& rejected) override {
    if (auto s = FinderMove(game, rejected)) return s;
    // The hint's move was slid back (or the finder has none the game takes): the first swap
    // the field's own lines allow, so a run never stalls on one refused move.
    std::vector<Candidate> c = Candidates(game, rejected);
    if (c.empty()) return std::nullopt;
    return c.front().swap;
  }
};

class GreedyAgent : public Agent {
 public:
  explicit GreedyAgent(uint32_t seed) : rng_(seed) {}
  std::string_view name() const override { return "greedy"; }
  std::optional<core::CellSwap> Choose(SimGame& game,
                                       const std::vector<core::CellSwap>& rejected) override {
    std::vector<Candidate> c = Candidates(game, rejected);
    // None the field's lines allow but the game's move finder sees one (a move the preview
    // does not know): that one, rather than waiting for a reshuffle that never comes.
    if (c.empty()) return FinderMove(game, rejected);
    ByValue(c);
    // Among the equally best, one at random: a fixed first choice would play every run of a
    // level alike on the same field.
    size_t best = 1;
    while (best < c.size() && c[best].preview.Value() == c.front().preview.Value()) ++best;
    return c[static_cast<size_t>(rng_.Range(0, static_cast<int>(best)))].swap;
  }

 private:
  engine::Random rng_;
};

// How good the game stands after a turn: a won level above all, then the goals' progress, then
// the score; a lost level below all.
int64_t Outcome(SimGame& game, const std::vector<int>& leftBefore, int scoreBefore) {
  const level::GameState st = game.state();
  if (st == level::GameState::PreWinAnimations || st == level::GameState::Win)
    return std::numeric_limits<int32_t>::max();
  core::LevelManager* lm = game.levelManager();
  if (!lm || !lm->levelData) return std::numeric_limits<int32_t>::min();
  int64_t v = 0;
  const std::vector<int> left = GoalsLeft(*lm->levelData);
  for (size_t i = 0; i < left.size() && i < leftBefore.size(); ++i)
    v += 1000 * static_cast<int64_t>(leftBefore[i] - left[i]);
  v += (level::LevelState::Score.get() - scoreBefore) / 10;
  if (st == level::GameState::PreFailed || st == level::GameState::BombFailed ||
      st == level::GameState::GameOver)
    v -= 1'000'000'000;
  return v;
}

class LookaheadAgent : public Agent {
 public:
  explicit LookaheadAgent(AgentOptions o) : options_(o) {}
  std::string_view name() const override { return "lookahead"; }
  std::optional<core::CellSwap> Choose(SimGame& game,
                                       const std::vector<core::CellSwap>& rejected) override {
    std::vector<Candidate> c = Candidates(game, rejected);
    // None the field's lines allow but the game's move finder sees one (a move the preview
    // does not know): that one, rather than waiting for a reshuffle that never comes.
    if (c.empty()) return FinderMove(game, rejected);
    ByValue(c);
    if (c.size() > static_cast<size_t>(options_.lookaheadWidth))
      c.resize(static_cast<size_t>(std::max(1, options_.lookaheadWidth)));
    core::LevelManager* lm = game.levelManager();
    const std::vector<int> leftBefore = GoalsLeft(*lm->levelData);
    const int scoreBefore = level::LevelState::Score.get();
    int64_t bestValue = std::numeric_limits<int64_t>::min();
    size_t best = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      const std::optional<int64_t> v = PlayOut(game, c[i].swap, leftBefore, scoreBefore);
      // A copy that could not be made or did not report: the greedy order decides.
      if (!v) continue;
      if (*v > bestValue) {
        bestValue = *v;
        best = i;
      }
    }
    return c[best].swap;
  }

 private:
  // Plays the swap to the end of its turn in a forked copy of this process and returns how good
  // the game stands then; none when the copy failed.
  std::optional<int64_t> PlayOut(SimGame& game, const core::CellSwap& swap,
                                 const std::vector<int>& leftBefore, int scoreBefore) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      return std::nullopt;
    }
    if (pid == 0) {
      close(fds[0]);
      int64_t value = std::numeric_limits<int64_t>::min();
      if (game.Swap(swap)) {
        const int start = game.frame();
        do {
          game.Step();
        } while (!game.TakesMove() && game.state() == level::GameState::Playing &&
                 game.frame() - start < options_.lookaheadFrames);
        value = Outcome(game, leftBefore, scoreBefore);
      }
      const char* p = reinterpret_cast<const char*>(&value);
      size_t n = 0;
      while (n < sizeof value) {
        const ssize_t w = write(fds[1], p + n, sizeof value - n);
        if (w <= 0) break;
        n += static_cast<size_t>(w);
      }
      // The copy ends here, without tearing its game down: that is the parent's to do.
      _exit(0);
    }
    close(fds[1]);
    int64_t value = 0;
    size_t n = 0;
    char* p = reinterpret_cast<char*>(&value);
    while (n < sizeof value) {
      const ssize_t r = read(fds[0], p + n, sizeof value - n);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      n += static_cast<size_t>(r);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n != sizeof value || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return value;
  }

  AgentOptions options_;
};

}  // namespace

const std::vector<std::string>& AgentLadder() {
  static const std::vector<std::string> ladder = {"random", "finder", "greedy", "lookahead"};
  return ladder;
}

std::unique_ptr<Agent> MakeAgent(std::string_view name, uint32_t seed,
                                 const AgentOptions& options) {
  // The agent's own draws come from a generator of its own, apart from the game's.
  const uint32_t own = seed * 2654435761u + 0x9e3779b9u;
  if (name == "random") return std::make_unique<RandomAgent>(own);
  if (name == "finder") return std::make_unique<FinderAgent>();
  if (name == "greedy") return std::make_unique<GreedyAgent>(own);
  if (name == "lookahead") return std::make_unique<LookaheadAgent>(options);
  return nullptr;
}

}  // namespace gumdrop::sim
