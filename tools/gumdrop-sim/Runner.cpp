/*
 * Plays a level with one agent until it is won, lost or given up, and writes the outcome as a
 * record and as replay text. Each pass of the loop reads the game's state, tests for an end, lets
 * the agent choose if the field is still, and then steps one frame. Whether a swap was taken shows
 * only some frames later, so it is held as pending until the game is ready again.
 */
#include "Runner.h"

#include <optional>

#include "Board.h"
#include "SimGame.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Resources.h"
#include "items/Item.h"
#include "level/IGoalCounter.h"
#include "level/LevelData.h"

namespace gumdrop::sim {

using level::GameState;

namespace {

// Null goals get a name too, so the names line up by index with the counts of GoalsLeft.
std::vector<std::string> GoalNames(const level::LevelData& level) {
  std::vector<std::string> names;
  for (const auto& g : level.TargetCounters) {
    std::string n = g ? g->GetTargetName() : std::string("?");
    // Goals of one kind (two colours of candy) are told apart by their picture.
    if (g && g->extraObject) {
      // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole path is kept.
      const std::string& path = g->extraObject->path;
      n += " " + path.substr(path.rfind('/') + 1);
    }
    names.push_back(n);
  }
  return names;
}

// What a run that did not end was doing: the designer's first clue.
std::string WhyStuck(SimGame& game, int lastMove) {
  core::LevelManager* lm = game.levelManager();
  const std::string state = std::string(level::EnumName(game.state()));
  // Past this test lm is not null, which the lines below rely on.
  if (!lm || game.state() != GameState::Playing) return "stuck in state " + state;
  if (game.TakesMove())
    return "the game has waited for a move since frame " + std::to_string(lastMove) +
           ": neither the agent nor the game's move finder finds one the game takes, and the "
           "game does not reshuffle the field";
  int falling = 0, destroying = 0;
  if (field::FieldBoard* f = lm->field())
    for (const items::Item* it : f->GetItems()) {
      // Each item adds at most 1 to a count, however many of its flags are set. They are the flags
      // TakesMove tests, so the counts show what keeps the field busy.
      falling += it->falling || it->needFall || it->fallingID != 0;
      destroying += it->destroying || it->destroyNext;
    }
  return "no move taken since frame " + std::to_string(lastMove) + ": a turn is still resolving" +
         (lm->DragBlocked() ? ", dragging blocked" : "") +
         (lm->findMatchesStarted ? ", a pass running" : "") + ", " + std::to_string(falling) +
         " items falling, " + std::to_string(destroying) + " being destroyed";
}

// PreFailed already counts, so a run ends at the first sign of a loss and does not wait for
// GameOver.
bool Lost(GameState s) {
  return s == GameState::PreFailed || s == GameState::BombFailed || s == GameState::GameOver;
}

}  // namespace

// An unknown agent gives an error record before any game is built. Otherwise the loop ends the
// run, and the record is completed from the game as it then stands.
RunRecord PlayRun(const RunSpec& spec) {
  RunRecord r;
  r.level = spec.level;
  r.run = spec.run;
  r.seed = spec.seed;
  r.agent = spec.agent;
  std::unique_ptr<Agent> agent = MakeAgent(spec.agent, spec.seed, spec.agentOptions);
  if (!agent) {
    r.result = "error";
    r.error = "no agent \"" + spec.agent + "\"";
    return r;
  }
  SimGame game({spec.dataRoot, spec.level, spec.seed});
  bool playing = false, winSeen = false;
  std::vector<int> of;
  std::vector<core::CellSwap> rejected;
  std::optional<core::CellSwap> pending;
  int movesAtPending = 0;
  int lastMove = -1;  // the last frame the game took a move
  // A level comes into play within a few seconds of its start; one that does not never will.
  constexpr int kFramesToPlay = 1200;
  for (;;) {
    const GameState st = game.state();
    core::LevelManager* lm = game.levelManager();
    // Taken once, on the first frame in play, because the goals' counts change as the level is
    // played.
    if (!playing && st == GameState::Playing && lm && lm->levelData) {
      playing = true;
      of = GoalsLeft(*lm->levelData);
      r.limitType = lm->levelData->limitType == level::LIMIT::TIME ? "time" : "moves";
    }
    // Only the first frame of this state is read, so later changes to the limit during the win do
    // not reach limitLeft.
    if (st == GameState::PreWinAnimations && !winSeen && lm && lm->levelData) {
      winSeen = true;
      r.limitLeft = lm->levelData->limit;
    }
    if (st == GameState::Win) {
      r.result = "win";
      break;
    }
    if (playing && Lost(st)) {
      r.result = "lose";
      break;
    }
    // Tested after win and loss, so a run that ends exactly on the last frame is not a hang. The
    // default of 36000 frames is 600 seconds of play.
    if (game.frame() >= spec.maxFrames) {
      r.result = "hang";
      r.error = WhyStuck(game, lastMove);
      break;
    }
    // A level whose file can't be read is told at once (the map comes back instead).
    const bool refused = lm && !lm->levelLoadError.empty();
    // Applies only before play begins; 1200 frames are 20 seconds.
    if (!playing && (refused || game.frame() >= kFramesToPlay)) {
      r.result = "error";
      r.error = "level " + std::to_string(spec.level) + " did not come into play";
      if (lm && !lm->levelLoadError.empty()) r.error += ": " + lm->levelLoadError;
      break;
    }
    if (lm && game.TakesMove()) {
      lastMove = game.frame();
      if (pending) {
        // The move number tells the verdict: 7 at the swap and still 7 now means it slid back,
        // while 8 means it was taken. A taken move changes the field, so earlier rejections no
        // longer hold and are dropped.
        if (lm->moveID == movesAtPending) {
          rejected.push_back(*pending);
          ++r.refused;
        } else {
          rejected.clear();
        }
        pending.reset();
      }
      if (std::optional<core::CellSwap> choice = agent->Choose(game, rejected)) {
        const int frame = game.frame();
        if (game.Swap(*choice)) {
          pending = *choice;
          // Read after the swap has started, so the verdict relies on the number rising in a later
          // frame.
          movesAtPending = lm->moveID;
          // Recorded before the verdict, so swaps that slide back are in the replay too, at the
          // frame they were made.
          r.swaps.push_back({frame, *choice});
        } else {
          // The swap did not even start. The agent is asked again after the next step, with this
          // one on its list.
          rejected.push_back(*choice);
          ++r.refused;
        }
      }
    }
    game.Step();
  }
  r.frames = game.frame();
  r.state = std::string(level::EnumName(game.state()));
  r.score = level::LevelState::Score.get();
  if (core::LevelManager* lm = game.levelManager()) {
    r.turns = lm->moveID;
    r.stars = lm->stars;
    if (lm->levelData && playing) {
      const std::vector<int> left = GoalsLeft(*lm->levelData);
      const std::vector<std::string> names = GoalNames(*lm->levelData);
      // Stops at the shorter list, in case the number of goals changed during play.
      for (size_t i = 0; i < left.size() && i < of.size(); ++i)
        r.goals.push_back({names[i], of[i], left[i]});
    }
  }
  return r;
}

// Lines with # tell about the run; each swap is its frame, the word swap, and column and row of
// both cells, as in "120 swap 3 4 4 4".
std::string ReplayText(const RunRecord& r) {
  std::string out = "# gumdrop-sim: level " + std::to_string(r.level) + ", agent " + r.agent +
                    ", seed " + std::to_string(r.seed) + ": " + r.result + " (" + r.state +
                    "), score " + std::to_string(r.score) + ", " + std::to_string(r.turns) +
                    " moves, " + std::to_string(r.frames) + " frames\n";
  out += "# in the window, with a fresh GUMDROP_HOME: gumdrop --level " + std::to_string(r.level) +
         " --seed " + std::to_string(r.seed) + " --replay THIS_FILE\n";
  if (r.swaps.empty()) out += "# (the run made no swap)\n";
  for (const SwapAt& s : r.swaps)
    out += std::to_string(s.frame) + " swap " + std::to_string(s.swap.col1) + " " +
           std::to_string(s.swap.row1) + " " + std::to_string(s.swap.col2) + " " +
           std::to_string(s.swap.row2) + "\n";
  return out;
}

}  // namespace gumdrop::sim
