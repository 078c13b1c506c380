// Swaps made by a script rather than a finger: the desktop's --replay, the benchmark and tests.
//
// A scripted swap goes through the same drag step as the player's (the dragged item's
// SwitchDirection), so it is accepted or slid back by the same rules.
#pragma once

#include <vector>

namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::core {

class LevelManager;

struct CellSwap {
  int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  bool operator==(const CellSwap&) const = default;
};

/// Swaps the item on (col1, row1) with its neighbour on (col2, row2) on the field in play; false
/// when the game is not taking moves now or the cells are not neighbours holding items.
bool ScriptedSwap(LevelManager& lm, const CellSwap& swap);

/// The first swap, in reading order, that lines up three plain candies of one colour; false
/// when the field has none (it then needs a reshuffle).
bool FindSimpleSwap(const field::FieldBoard& field, CellSwap& out);

/// The swap that spreads jelly the furthest, for a level whose goal is to cover the field in
/// jelly: of the swaps that line up three plain candies of one colour, set off two bonus items
/// or a multicolour one, the one whose lines cover the most bare squares while touching jelly
/// (longer lines, which leave bonus items, first among equals). Swaps listed in `skip` are left
/// out. False when no swap lines anything up.
bool FindSpreadSwap(const field::FieldBoard& field, CellSwap& out,
                    const std::vector<CellSwap>& skip = {});

/// The move finder's move on `field` (the one its hint shows and the automatic player makes):
/// the hinted item's cell and the cell it is dragged to. False when it finds none or the game
/// has no move finder.
bool FindHintSwap(const field::FieldBoard& field, CellSwap& out);

}  // namespace gumdrop::core
