// The move finder: looks for one swap the player could make, shows it as a hint by nudging the
// items involved, and tells the level controller when the field holds no possible swap at all
// (the controller then reshuffles it).
//
// The search is a fixed list of neighbourhood patterns per colour around each square T: twelve
// lines of three completed by one item moving into T, eight 2 × 2 blocks completed the same way,
// the cross (T surrounded by three or four items of one colour) and two neighbouring bonus
// items; a multicolour item next to anything is the last resort. It is not a trial of every swap
// through the group finder: that keeps one search cheap enough to run after every turn.
//
// Timing: the search waits one second after the field comes to rest, the hint task one more,
// then the items nudge; the hint comes back about every two seconds while the player does not
// move, and from the second time on the search may pick another move. With the debug switch
// `AI` on, the hint's move is made for the player (the automatic player) and the no-move report
// is left to the automatic player's side of the controller.
//
// It also serves the tutorials: the item to drag and its direction (`TipItem`, `vDirection`) for
// the tutorial hand, and the look-up of a ready-made 2 × 2 block of one colour.
#pragma once

#include <memory>
#include <vector>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Object.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/Vocabulary.h"
#include "matching/HintTarget.h"

namespace gumdrop::items {
class Item;
class IColorableComponent;
}  // namespace gumdrop::items
namespace gumdrop::blocks {
class Square;
}
namespace gumdrop::field {
class FieldBoard;
}
namespace gumdrop::matching {
class Combine;
}
namespace gumdrop::system {
struct DebugSettings;
}

namespace gumdrop::ai {

class AI : public engine::Component, public matching::HintTarget {
  GUMDROP_COMPONENT(AI)
 public:
  AI();
  ~AI() override;

  static inline engine::WorldLocal<AI*> THIS{nullptr};

  /// The shared debug switches; `AI` turns on the automatic player and keeps the search from
  /// reporting a field without a move.
  std::shared_ptr<const system::DebugSettings> _debugSettings;
  /// A hint was started since the search last began.
  bool gotTip = false;
  /// The hint may be shown: the search sets it once it has waited its first second; a move that
  /// begins clears it.
  bool allowShowTip = false;
  /// The controller's move number when the current hint was started.
  int tipID = 0;
  /// Hint animations running (0 or 1).
  int corCount = 0;
  /// The items of the pattern under test; after a success, the hint's items.
  std::vector<engine::Ref<items::Item>> currentPreCombine;
  /// Direction in which the hinted item must be dragged (screen axes: x right, y up).
  engine::Vec3 vDirection;
  level::CombineType currentCombineType = level::CombineType::LShape;
  /// Set after a hint has been shown a while: the next search skips each colour with
  /// probability 1/2, so that another hint can come up.
  bool changeTipAI = false;
  /// The colour component of the candy template: its pictures for the level are the colours
  /// the search tries.
  engine::Ref<items::IColorableComponent> itemSprites;
  /// The bounds of the field being searched.
  int maxRow = 0, maxCol = 0;

  void InitSprites();

  /// The search task: waits a second, looks for a move, shows it (or reports that there is
  /// none) and starts the next search.
  engine::Task CheckPossibleCombines();
  /// Starts the hint task for `nextMoveItems`.
  void showTip(const std::vector<items::Item*>& nextMoveItems);

  /// One search over `field`, at once: true when a move was found; it is then in
  /// `currentPreCombine`, `TipItem` and `vDirection`. Shows nothing.
  bool FindMove(const field::FieldBoard& field);
  /// The colours the search tries (the level's colour pictures).
  int ColourCount() const;

  /// The item the hint (or the tutorial hand) asks the player to drag.
  items::Item* TipItem() const;
  void SetTipItem(items::Item* item);
  void SetTip(items::Item* item, engine::Vec3 direction) override;

  std::vector<items::Item*> GetCombine() const;
  /// The hint's line stands up and down: the first item's row differs from the second's and the
  /// third's.
  bool IsVerticalCombine() const;

  /// A ready-made 2 × 2 block of one colour on the level's current field, or null.
  std::shared_ptr<matching::Combine> GetMarmaladeCombines() const;
  /// The same on a given field: for each colour, column and row, the square and its left,
  /// upper and upper-left neighbours holding combinable items of that colour.
  static std::shared_ptr<matching::Combine> GetMarmaladeCombines(const field::FieldBoard& field);

  /// Hints started and no-move reports made (what a player sees: nudges and reshuffles).
  int hintsShown = 0;
  int noMoveReports = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task showTipCor(std::vector<engine::Ref<items::Item>> items);
  bool AutomaticPlayer() const;

  // One pattern element: the square holds an item of `colour` that can join a group (and, for
  // the moving one, can leave its square); the item is collected.
  bool CheckSquare(const blocks::Square* square, int colour, bool moveThis);
  static bool CheckColorCondition(const blocks::Square* square, int colour);
  // The square at (col, row) as seen from `from`: none outside the field or when a side on the
  // straight way there is closed.
  const blocks::Square* GetSquare(const field::FieldBoard& field, int row, int col,
                                  const blocks::Square* from) const;
  bool LinePatterns(const field::FieldBoard& field, const blocks::Square* t, int colour);
  bool SquarePatterns(const field::FieldBoard& field, const blocks::Square* t, int colour);
  bool CheckMatrix(const field::FieldBoard& field, const blocks::Square* t, const int (&mask)[9],
                   int colour, int findIndex);
  // The cross; `collected` tells how many neighbours matched (the bonus pair needs fewer than
  // three).
  bool GetCrossCombine(const field::FieldBoard& field, const blocks::Square* t, int colour,
                       int& collected);
  bool BonusPair(const blocks::Square* t);
  bool MulticolorFallback(const field::FieldBoard& field);

  engine::Ref<items::Item> tipItem;
  int searchGeneration = 0;  // the latest search started
};

}  // namespace gumdrop::ai
