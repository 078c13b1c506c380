#include "ai/AI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "blocks/Square.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "items/IColorableComponent.h"
#include "items/Item.h"
#include "level/LevelState.h"
#include "matching/Combine.h"
#include "system/DebugSettings.h"

namespace gumdrop::ai {

using blocks::Square;
using engine::Vec2;
using engine::Vec3;
using items::Item;
using level::GameState;
using level::ItemsTypes;

namespace {

// The screen direction (y up) of a step of (dc, dr) on the grid (rows grow downwards).
Vec2 ScreenDir(int dc, int dr) {
  return {static_cast<float>(dc), static_cast<float>(-dr)};
}

bool Inside(const field::FieldBoard& f, int col, int row) {
  return col >= 0 && row >= 0 && col < f.fieldData.maxCols && row < f.fieldData.maxRows;
}

bool CanGoOut(const Square* s) {
  const Square* sub = s ? s->GetSubSquare() : nullptr;
  return sub && sub->CanGoOut();
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// The square at `offset` (grid columns and rows) from `sq`, unless `sq` closes its side in that
// direction. Diagonal offsets are never closed: a side closes one straight direction.
const Square* GetRelativeSquare(const field::FieldBoard& f, const Square* sq, int dc, int dr) {
  if (!sq) return nullptr;
  if (sq->IsDirectionRestricted(ScreenDir(dc, dr))) return nullptr;
  if (!Inside(f, sq->col + dc, sq->row + dr)) return nullptr;
  return f.GetSquare(sq->col + dc, sq->row + dr);
}

// Offsets of the twelve line patterns from T: the moving square M, the standing S1 and S2.
struct LinePattern {
  int mc, mr, s1c, s1r, s2c, s2r;
};
constexpr LinePattern kLines[12] = {
    {0, 1, -1, 0, -2, 0}, {0, -1, -1, 0, -2, 0}, {0, 1, 1, 0, 2, 0},    {0, -1, 1, 0, 2, 0},
    {1, 0, 0, -1, 0, -2}, {1, 0, 0, 1, 0, 2},    {-1, 0, 0, -1, 0, -2}, {-1, 0, 0, 1, 0, 2},
    {-1, 0, 1, 0, 2, 0},  {1, 0, -1, 0, -2, 0},  {0, -1, 0, 1, 0, 2},   {0, 1, 0, -1, 0, -2},
};

// The 3 × 3 masks around T (0 not used, 1 standing, 2 moving), each completing a 2 × 2 block
// with T as a corner, and the index of the moving cell.
struct SquareMask {
  int cells[9];
  int findIndex;
};
constexpr SquareMask kMasks[8] = {
    {{1, 1, 0, 1, 0, 0, 0, 2, 0}, 7}, {{1, 1, 0, 1, 0, 2, 0, 0, 0}, 5},
    {{0, 1, 1, 0, 0, 1, 0, 2, 0}, 7}, {{0, 1, 1, 2, 0, 1, 0, 0, 0}, 3},
    {{0, 0, 0, 2, 0, 1, 0, 1, 1}, 3}, {{0, 2, 0, 0, 0, 1, 0, 1, 1}, 1},
    {{0, 2, 0, 1, 0, 0, 1, 1, 0}, 1}, {{0, 0, 0, 1, 0, 2, 1, 1, 0}, 5},
};
constexpr int kExistingBlock[9] = {1, 1, 0, 1, 1, 0, 0, 0, 0};

// A mask cell's offset from T (grid axes); (0, 0) past the mask.
void GetDirection(int num, int& dc, int& dr) {
  if (num < 0 || num >= 9) {
    dc = dr = 0;
    return;
  }
  dc = num % 3 - 1;
  dr = num / 3 - 1;
}

bool IsBonus(const Item* it) {
  return it->currentType != ItemsTypes::NONE && it->currentType != ItemsTypes::TimeBomb;
}

}  // namespace

AI::AI() = default;
AI::~AI() = default;

void AI::Awake() {
  THIS = this;
  matching::HintTarget::THIS = this;
  _debugSettings = engine::Resources::Load<system::DebugSettings>(system::DebugSettings::kPath);
}

void AI::OnDestroy() {
  if (THIS == this) THIS = nullptr;
  if (matching::HintTarget::THIS == this) matching::HintTarget::THIS = nullptr;
}

bool AI::AutomaticPlayer() const {
  return _debugSettings && _debugSettings->AI;
}

void AI::InitSprites() {
  // The template the pool makes candies from; reading it takes nothing out of the pool.
  if (engine::SceneObject* templ = engine::Resources::LoadTemplate("Items/Item"))
    itemSprites = templ->GetComponent<items::IColorableComponent>();
}

int AI::ColourCount() const {
  const level::LevelState* lm = level::LevelState::THIS;
  const int levelNumber = lm ? lm->currentLevel : 1;
  if (const items::IColorableComponent* colours = itemSprites.get()) {
    const int n = static_cast<int>(colours->GetSprites(levelNumber).size());
    if (n > 0) return n;
  }
  return 6;
}

// --- pattern elements ---

bool AI::CheckColorCondition(const Square* square, int colour) {
  const Item* it = square->item.get();
  if (!it || it->color() != colour || !it->Combinable) return false;
  // During a tutorial only the items the tutorial points at take part.
  if (level::LevelState::GetGameStatus() == GameState::Tutorial && !it->tutorialItem) return false;
  return true;
}

bool AI::CheckSquare(const Square* square, int colour, bool moveThis) {
  if (!square || !square->item) return false;
  Item* it = square->item.get();
  if (it->destroying || it->falling) return false;
  if (!CheckColorCondition(square, colour)) return false;
  if (moveThis && !CanGoOut(square)) return false;
  currentPreCombine.emplace_back(it);
  return true;
}

const Square* AI::GetSquare(const field::FieldBoard& f, int row, int col,
                            const Square* from) const {
  if (!from || !Inside(f, col, row)) return nullptr;
  const int dc = col - from->col, dr = row - from->row;
  // Patterns reach along a row or a column only; walk there one square at a time, and every
  // closed side on the way cuts the pattern.
  const int steps = std::max(std::abs(dc), std::abs(dr));
  const int sc = Sign(dc), sr = Sign(dr);
  const Square* at = from;
  for (int i = 0; i < steps && at; ++i) at = GetRelativeSquare(f, at, sc, sr);
  return at;
}

// --- the search ---

bool AI::LinePatterns(const field::FieldBoard& f, const Square* t, int colour) {
  const int col = t->col, r = t->row;
  for (const LinePattern& p : kLines) {
    if (!Inside(f, col + p.mc, r + p.mr) || !Inside(f, col + p.s1c, r + p.s1r) ||
        !Inside(f, col + p.s2c, r + p.s2r))
      continue;
    currentPreCombine.clear();
    const Square* m = GetSquare(f, r + p.mr, col + p.mc, t);
    if (!CheckSquare(m, colour, true)) continue;
    if (!CheckSquare(GetSquare(f, r + p.s1r, col + p.s1c, t), colour, false)) continue;
    if (!CheckSquare(GetSquare(f, r + p.s2r, col + p.s2c, t), colour, false)) continue;
    if (!t->CanGoInto()) continue;
    tipItem = currentPreCombine.front();
    vDirection = Vec3(ScreenDir(-p.mc, -p.mr));
    return true;
  }
  return false;
}

bool AI::CheckMatrix(const field::FieldBoard& f, const Square* t, const int (&mask)[9], int colour,
                     int findIndex) {
  if (!t) return false;
  for (int i = 0; i < 9; ++i) {
    if (!mask[i]) continue;
    int dc, dr;
    GetDirection(i, dc, dr);
    if (!Inside(f, t->col + dc, t->row + dr)) return false;
  }
  currentPreCombine.clear();
  int mdc, mdr;
  GetDirection(findIndex, mdc, mdr);
  const bool moving = mask[findIndex] == 2;
  vDirection = Vec3(ScreenDir(-mdc, -mdr));
  const Square* m = GetRelativeSquare(f, t, mdc, mdr);
  if (moving && !CheckSquare(m, colour, true)) return false;
  for (int i = 0; i < 9; ++i) {
    if (mask[i] != 1) continue;
    int dc, dr;
    GetDirection(i, dc, dr);
    if (!CheckSquare(GetRelativeSquare(f, t, dc, dr), colour, false)) return false;
  }
  if (currentPreCombine.size() < 4) return false;
  // The moving item lands on T; with no moving cell the block stands as it is.
  if (moving && !t->CanGoInto()) return false;
  tipItem = currentPreCombine.front();
  return true;
}

bool AI::SquarePatterns(const field::FieldBoard& f, const Square* t, int colour) {
  for (const SquareMask& m : kMasks)
    if (CheckMatrix(f, t, m.cells, colour, m.findIndex)) return true;
  return false;
}

bool AI::GetCrossCombine(const field::FieldBoard& f, const Square* t, int colour, int& collected) {
  currentCombineType = level::CombineType::VShape;
  currentPreCombine.clear();
  const int col = t->col, r = t->row;
  struct Side {
    int dc, dr;
    bool vertical;
    bool inside;
  };
  const Side sides[4] = {{0, 1, true, r < maxRow - 1},
                         {0, -1, true, r > 0},
                         {-1, 0, false, col > 0},
                         {1, 0, false, col < maxCol - 1}};
  int v = 0, h = 0;
  const Square* found[4] = {};
  for (const Side& s : sides) {
    if (!s.inside) continue;
    const Square* n = GetSquare(f, r + s.dr, col + s.dc, t);
    if (!CheckSquare(n, colour, false)) continue;
    found[v + h] = n;
    (s.vertical ? v : h) += 1;
  }
  collected = static_cast<int>(currentPreCombine.size());
  if (collected < 3 || !t->CanGoInto() || !CanGoOut(t)) return false;
  // Which neighbour moves into T: the odd one out (the lone vertical one, the lone horizontal
  // one), or with all four the one below.
  int mover = 0;
  if (v > h) mover = 2;  // below and above collected first, then the horizontal one
  const Square* m = found[mover];
  if (!m || !CanGoOut(m)) return false;
  tipItem = m->item.get();
  vDirection = Vec3(ScreenDir(col - m->col, r - m->row));
  return true;
}

bool AI::BonusPair(const Square* t) {
  Item* it = t->item.get();
  if (!it || !IsBonus(it) || !it->Combinable || !it->CombinableWithBonus || it->destroying)
    return false;
  if (!t->CanGoInto() || !CanGoOut(t)) return false;
  // The cross neighbours in the order GetAllNeghborsCross gives them, without making a list.
  for (Square* n :
       {t->GetNeighborBottom(), t->GetNeighborTop(), t->GetNeighborLeft(), t->GetNeighborRight()}) {
    if (!n || n->IsNone()) continue;
    Item* other = n->item.get();
    if (!other || other->currentType == ItemsTypes::NONE || !other->CombinableWithBonus) continue;
    if (!other->Combinable || other->destroying || !CanGoOut(n)) return false;
    currentPreCombine.clear();
    currentPreCombine.emplace_back(it);
    currentPreCombine.emplace_back(other);
    tipItem = it;
    vDirection = Vec3(ScreenDir(n->col - t->col, n->row - t->row));
    return true;
  }
  return false;
}

bool AI::MulticolorFallback(const field::FieldBoard& f) {
  // The field's items in the order of its squares (as FieldBoard::GetItems lists them), read in
  // place: the fallback runs at the end of every search that found nothing.
  for (const auto& ref : f.squaresArray) {
    const Square* cell = ref.get();
    Item* it = cell ? cell->item.get() : nullptr;
    if (!it || it->destroying || it->currentType != ItemsTypes::MULTICOLOR) continue;
    const Square* sq = it->square.get();
    if (!sq || !CanGoOut(sq)) continue;
    for (Square* n : sq->GetAllNeghborsCross()) {
      Item* other = n->item.get();
      if (!other) continue;
      if (!CanGoOut(n)) return false;
      currentPreCombine.clear();
      currentPreCombine.emplace_back(other);
      currentPreCombine.emplace_back(it);
      // The multicolour item is the one to drag, towards its neighbour: the automatic player and
      // the tutorial hand need a move, not the one of an earlier hint.
      tipItem = it;
      vDirection = Vec3(ScreenDir(n->col - sq->col, n->row - sq->row));
      return true;
    }
    return false;
  }
  return false;
}

bool AI::FindMove(const field::FieldBoard& f) {
  if (!itemSprites) InitSprites();
  maxRow = f.fieldData.maxRows;
  maxCol = f.fieldData.maxCols;
  currentPreCombine.clear();
  const int colours = ColourCount();
  for (int c = 0; c < colours; ++c) {
    if (changeTipAI && engine::Random::Shared().Range(0, 2) == 1) continue;
    for (int col = 0; col < maxCol; ++col)
      for (int r = 0; r < maxRow; ++r) {
        const Square* t = f.GetSquare(col, r);
        if (!t || !CanGoOut(t) || !t->item) continue;
        vDirection = {};
        currentCombineType = level::CombineType::LShape;
        if (LinePatterns(f, t, c) || SquarePatterns(f, t, c)) return true;
        int collected = 0;
        if (GetCrossCombine(f, t, c, collected)) return true;
        if (collected < 3 && BonusPair(t)) return true;
      }
  }
  currentPreCombine.clear();
  return MulticolorFallback(f);
}

engine::Task AI::CheckPossibleCombines() {
  // One search at a time: the latest one started (by the controller, by a hint, by itself) is
  // the one that goes on; an older one ends at its next wait.
  const int generation = ++searchGeneration;
  if (!itemSprites) InitSprites();
  co_await engine::Seconds(1.0f);
  if (generation != searchGeneration) co_return;
  allowShowTip = true;
  gotTip = false;
  co_await engine::While([] {
    const level::LevelState* lm = level::LevelState::THIS;
    return !lm ||
           (lm->gameStatus() != GameState::Playing && lm->gameStatus() != GameState::Tutorial);
  });
  if (generation != searchGeneration) co_return;
  level::LevelState* lm = level::LevelState::THIS;
  if (!lm) co_return;
  if (lm->DragBlocked()) {
    // A move is resolving: this search is out of date. The controller starts a new one when the
    // move has been resolved, but not every end of a block goes through that (a block lifted by
    // its time-out does not), so wait for it here and start over, unless a newer search has
    // begun meanwhile.
    co_await engine::While([] {
      level::LevelState* s = level::LevelState::THIS;
      return s && s->DragBlocked();
    });
    if (generation == searchGeneration && level::LevelState::THIS)
      StartTask(CheckPossibleCombines());
    co_return;
  }
  field::FieldBoard* f = lm->field();
  if (!f) co_return;
  engine::Ref<field::FieldBoard> fieldRef(f);
  if (FindMove(*f)) {
    std::vector<Item*> hint = GetCombine();
    showTip(hint);
    co_return;
  }
  bool busy = false;
  for (const Item* it : f->GetItems())
    if (it->falling || it->destroying) busy = true;
  if (!lm->DragBlocked() && !busy && !gotTip) {
    ++noMoveReports;
    if (AutomaticPlayer())
      lm->NoMoveForAutomaticPlayer();
    else
      lm->NoMatches();
  }
  co_await engine::NextFrame{};
  lm = level::LevelState::THIS;
  if (lm && lm->DragBlocked()) co_await engine::Seconds(2.0f);
  if (!fieldRef || generation != searchGeneration) co_return;
  StartTask(CheckPossibleCombines());
}

void AI::showTip(const std::vector<Item*>& nextMoveItems) {
  std::vector<engine::Ref<Item>> items;
  items.reserve(nextMoveItems.size());
  for (Item* it : nextMoveItems) items.emplace_back(it);
  // The hint counts as found at once, before its task first waits.
  gotTip = true;
  StartTask(showTipCor(std::move(items)));
}

engine::Task AI::showTipCor(std::vector<engine::Ref<Item>> items) {
  gotTip = true;
  changeTipAI = false;
  if (++corCount > 1) {
    --corCount;
    co_return;
  }
  level::LevelState* lm = level::LevelState::THIS;
  if (!lm || (lm->DragBlocked() && !allowShowTip)) {
    --corCount;
    co_return;
  }
  tipID = lm->moveID;
  co_await engine::Seconds(1.0f);
  lm = level::LevelState::THIS;
  // A move made meanwhile makes the hint stale, whether or not it has resolved yet.
  bool stale = !lm || lm->moveID != tipID || (lm->DragBlocked() && !allowShowTip);
  for (const auto& r : items)
    if (!r || r->destroying || !r->gameObject()->activeInHierarchy()) stale = true;
  if (stale) {
    --corCount;
    co_return;
  }
  ++hintsShown;
  for (const auto& r : items)
    if (engine::Animator* a = r->anim.get()) {
      a->SetBool("package_idle", false);
      a->SetTrigger("tip");
    }
  co_await engine::NextFrame{};
  --corCount;
  StartTask(CheckPossibleCombines());
  lm = level::LevelState::THIS;
  Item* tip = tipItem.get();
  if (lm && lm->gameStatus() == GameState::Playing && AutomaticPlayer() &&
      !currentPreCombine.empty() && tip && !tip->destroying &&
      tip->gameObject()->activeInHierarchy() && !lm->DragBlocked() && !lm->findMatchesStarted)
    lm->PlayHintMove(tip, vDirection);
  co_await engine::Seconds(1.0f);
  changeTipAI = allowShowTip;
}

// --- the tutorial's and the prediction's side ---

Item* AI::TipItem() const {
  return tipItem.get();
}

void AI::SetTipItem(Item* item) {
  tipItem = item;
}

void AI::SetTip(Item* item, Vec3 direction) {
  tipItem = item;
  vDirection = direction;
}

std::vector<Item*> AI::GetCombine() const {
  std::vector<Item*> out;
  out.reserve(currentPreCombine.size());
  for (const auto& r : currentPreCombine)
    if (Item* it = r.get()) out.push_back(it);
  return out;
}

bool AI::IsVerticalCombine() const {
  if (currentPreCombine.size() < 3) return false;
  const Item* a = currentPreCombine[0].get();
  const Item* b = currentPreCombine[1].get();
  const Item* c = currentPreCombine[2].get();
  if (!a || !b || !c || !a->square || !b->square || !c->square) return false;
  return a->square->row != b->square->row && a->square->row != c->square->row;
}

std::shared_ptr<matching::Combine> AI::GetMarmaladeCombines() const {
  const level::LevelState* lm = level::LevelState::THIS;
  const field::FieldBoard* f = lm ? lm->field() : nullptr;
  return f ? GetMarmaladeCombines(*f) : nullptr;
}

std::shared_ptr<matching::Combine> AI::GetMarmaladeCombines(const field::FieldBoard& field) {
  const int cols = field.fieldData.maxCols, rows = field.fieldData.maxRows;
  for (int colour = 0; colour < 6; ++colour)
    for (int col = 1; col < cols; ++col)
      for (int row = 1; row < rows; ++row) {
        const Square* t = field.GetSquare(col, row);
        if (!t) continue;
        std::vector<Item*> found;
        for (int i = 0; i < 9 && found.size() < 4; ++i) {
          if (!kExistingBlock[i]) continue;
          int dc, dr;
          GetDirection(i, dc, dr);
          const Square* s = GetRelativeSquare(field, t, dc, dr);
          if (!s || !s->item || !CheckColorCondition(s, colour)) break;
          found.push_back(s->item.get());
        }
        if (found.size() != 4) continue;
        auto c = std::make_shared<matching::Combine>();
        for (Item* it : found) c->items.emplace_back(it);
        c->color = colour;
        return c;
      }
  return nullptr;
}

}  // namespace gumdrop::ai
