// What the agents read of the field in play: a snapshot of its squares and items, the swaps
// that could be made, and what a swap's own lines would do at once (before anything falls).
//
// The preview is the agents' estimate, not the game's rule: the game alone decides whether a
// swap is taken and what it does. A swap the preview takes for a match but the game slides back
// is only a wasted try (the runner tells the agent, which then leaves it out).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/ScriptedSwap.h"
#include "level/Vocabulary.h"

namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::level {
class LevelData;
}

namespace gumdrop::sim {

struct Cell {
  bool present = false;    // a playing square (not a hole)
  bool hasItem = false;    // an item stands on it
  bool canMove = false;    // its item can be dragged out (and another in)
  bool matchable = false;  // its item joins lines of its colour
  bool combinable = false;
  bool withBonus = false;  // CombinableWithBonus
  int colour = -1;
  level::ItemsTypes kind = level::ItemsTypes::NONE;
  int layers = 0;  // block layers a line on it hits (jelly, sugar, ...)
  bool jelly = false;
  bool hitBeside = false;   // a block beside a line loses a layer (a solid block, ...)
  uint32_t layerTypes = 0;  // bit per SquareTypes on the square or beside-hit block
  // A separator on the square's left or top side: no line runs across it.
  bool cutLeft = false;
  bool cutUp = false;
};

struct Board {
  int cols = 0, rows = 0;
  std::vector<Cell> cells;
  const Cell* at(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols || row >= rows) return nullptr;
    return &cells[static_cast<size_t>(col + row * cols)];
  }
  /// Whether a line can run from (col, row) to its neighbour (col + 1, row) or (col, row + 1):
  /// both cells on the board and no separator between them.
  bool JoinedRight(int col, int row) const {
    const Cell* n = at(col + 1, row);
    return at(col, row) && n && !n->cutLeft;
  }
  bool JoinedDown(int col, int row) const {
    const Cell* n = at(col, row + 1);
    return at(col, row) && n && !n->cutUp;
  }
  static Board Read(const field::FieldBoard& field);
};

/// What the level still asks for, read from its live goals.
struct GoalNeeds {
  std::array<int, 8> colour{};  // candies of each colour still to collect
  uint32_t blockTypes = 0;      // bit per SquareTypes whose layers a goal still counts
  bool spreadJelly = false;
  bool ingredients = false;
  static GoalNeeds Read(const level::LevelData& level);
};

/// What each live goal still asks for, in the level's order (the stars goal in stars).
std::vector<int> GoalsLeft(const level::LevelData& level);

/// What a swap's own lines do at once.
struct SwapPreview {
  bool accepted = false;   // the swap makes a line or pairs bonus items
  bool bonusPair = false;  // two bonus items, or a multicolour item, are swapped together
  int matched = 0;         // items in the lines
  int goalItems = 0;       // of them, candies a goal still counts (and goal-serving hits)
  int bonusMade = 0;       // bonus items the lines leave (striped 1, package 2, multicolour 3)
  int blockersHit = 0;     // block layers under the lines and blocks beside them hit
  /// The greedy agent's measure: goals first, then bonus items, blockers, plain size.
  int Value() const { return 10 * goalItems + 6 * bonusMade + 4 * blockersHit + matched; }
};

/// Every swap of two neighbouring movable items, in reading order (right, then down).
std::vector<core::CellSwap> AllSwaps(const Board& board);
SwapPreview Preview(const Board& board, const core::CellSwap& swap, const GoalNeeds& needs);

}  // namespace gumdrop::sim
