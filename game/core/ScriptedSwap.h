// Swaps made by a script rather than a finger: the desktop's --replay, the benchmark and tests.
//
// A scripted swap goes through the same drag step as the player's (the dragged item's
// SwitchDirection), so it is accepted or slid back by the same rules.
#pragma once

namespace gumdrop::field {
class FieldBoard;
}

namespace gumdrop::core {

class LevelManager;

struct CellSwap {
  int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
};

/// Swaps the item on (col1, row1) with its neighbour on (col2, row2) on the field in play; false
/// when the game is not taking moves now or the cells are not neighbours holding items.
bool ScriptedSwap(LevelManager& lm, const CellSwap& swap);

/// The first swap, in reading order, that lines up three plain candies of one colour; false
/// when the field has none (it then needs a reshuffle).
bool FindSimpleSwap(const field::FieldBoard& field, CellSwap& out);

/// The move finder's move on `field` (the one its hint shows and the automatic player makes):
/// the hinted item's cell and the cell it is dragged to. False when it finds none or the game
/// has no move finder.
bool FindHintSwap(const field::FieldBoard& field, CellSwap& out);

}  // namespace gumdrop::core
