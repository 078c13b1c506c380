// The agent ladder: players of growing skill behind one small interface. An agent is asked for
// the next swap whenever the game takes a move; it reads the game's own state (the field, the
// goals) and never draws from the game's random generator, so a run's swaps replay in the
// window to the same end without the agent.
//
//   random     any swap the game would take (by the field's own lines), chosen at random
//   finder     the game's move finder: the move its hint shows
//   greedy     the swap whose own lines serve the goals best: goal items matched, bonus items
//              made, blockers hit (Board.h's preview)
//   lookahead  plays each of the best candidate swaps to the end of its turn on a copy of the
//              game and keeps the best outcome. The copy is a forked process: the game's state
//              cannot be cloned in memory (its turn is made of suspended coroutines, whose frames
//              cannot be copied, and the scene's objects refer to each other by registry slot),
//              while fork() copies the whole process as it stands
//
// When the field's own lines allow no swap the game takes, every agent asks the game's move
// finder, which knows moves the preview does not.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ScriptedSwap.h"

namespace gumdrop::sim {

class SimGame;

class Agent {
 public:
  virtual ~Agent() = default;
  virtual std::string_view name() const = 0;
  /// The next swap, or none to let the game go on a frame (a field without a move is
  /// reshuffled by the game itself). `rejected` holds the swaps the game slid back since its
  /// last accepted move.
  virtual std::optional<core::CellSwap> Choose(SimGame& game,
                                               const std::vector<core::CellSwap>& rejected) = 0;
};

struct AgentOptions {
  /// lookahead: how many candidate swaps (the greedy agent's best first) are played out.
  int lookaheadWidth = 8;
  /// lookahead: frames a candidate's turn may take before it is judged as it stands.
  int lookaheadFrames = 1800;
};

/// The ladder's agents, weakest first.
const std::vector<std::string>& AgentLadder();
/// An agent by name, its own choices seeded by `seed`; null for a name not on the ladder.
std::unique_ptr<Agent> MakeAgent(std::string_view name, uint32_t seed,
                                 const AgentOptions& options = {});

}  // namespace gumdrop::sim
