/*
 * Builds a level's grid of squares from its field data and answers questions about the squares and
 * items on it. CreateField makes the squares, adds their layers, numbers the flows that items
 * follow, centres the field and then fills it, and later steps use what earlier ones stored. Most
 * look-ups read squaresArray, laid out row by row, or squareSequences, where each flow runs from
 * its end back to its start. DeepCopy gives a second board squares of its own, and Clear destroys
 * the items and squares.
 */
#include "field/FieldBoard.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Collider2D.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Layers.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Physics2D.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/World.h"
#include "gumdrop/engine/WorldLocal.h"
#include "items/ColorGenerator.h"
#include "level/LevelState.h"
#include "level/TargetComponent.h"

namespace gumdrop::field {

using namespace level;

using blocks::Square;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using items::Item;

namespace {

// A cell can be marked as a hole by its own block or by its last layer; either is enough.
bool IsHoleCell(const SquareBlocks* cell) {
  if (!cell) return true;  // a field with fewer cells than its size: the rest are holes
  if (cell->block == SquareTypes::NONE) return true;
  return !cell->blocks.empty() && cell->blocks.back().squareType == SquareTypes::NONE;
}

bool Stackable(SquareTypes t) {
  return t != SquareTypes::NONE && t != SquareTypes::EmptySquare;
}

// Goal names may carry this prefix; CountSquaresByType strips it before reading the rest as a
// square type.
constexpr std::string_view kGoalPrefix = "Gumdrop.Scripts.TargetScripts.";

}  // namespace

engine::Status FieldBoard::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  // Errors are gathered instead of ending the load at the first, so one failed load reports all
  // that were found.
  std::vector<std::string> errors;
  engine::JsonReader r(json, "", &errors);
  if (!r.ExpectObject()) {
    return engine::Status::Fail("expected an object");
  }
  for (auto [key, out] :
       {std::pair{"squareTemplate", &squareTemplate}, std::pair{"squareSprite1", &squareSprite1}}) {
    std::string p;
    if (!r.Has(key) || !r.Get(key, p)) continue;
    // A path replaces the default only after it passes the check; a missing key keeps the default.
    if (engine::Status st = engine::Resources::CheckPath(p); !st)
      r.ErrorAt(key, st.error());
    else
      *out = p;
  }
  r.Get("squareWidth", squareWidth);
  r.Get("squareHeight", squareHeight);
  r.Get("firstSquarePosition", firstSquarePosition);
  if (squareWidth <= 0 || squareHeight <= 0)
    r.Error("squareWidth and squareHeight must be above 0");
  if (errors.empty()) return engine::Status::Ok();
  std::string error;
  for (const std::string& e : errors) {
    if (!error.empty()) error += "; ";
    // An entry that starts with ": " names no place before the colon, so those two characters are
    // cut.
    error += e.rfind(": ", 0) == 0 ? e.substr(2) : e;
  }
  return engine::Status::Fail(error);
}

void FieldBoard::OnEnable() {
  GameField = gameObject();
}

// --- construction ---

void FieldBoard::CreateField(items::IColorGenerator* generator) {
  colorGenerator = generator ? generator : &items::ColorGenerator::Default();
  if (!GameField) GameField = gameObject();
  // Negative sizes become 0, otherwise the cast to size_t below could ask for a huge array.
  const int rows = std::max(0, fieldData.maxRows), cols = std::max(0, fieldData.maxCols);
  squaresArray.assign(static_cast<size_t>(rows * cols), {});

  // Squares, row by row from the top, in a checker pattern.
  bool chess = false;
  for (int row = 0; row < rows; ++row) {
    // With an even column count the flips within a row cancel out, so each row needs one more:
    // with 4 columns the rows start true, false, true. With 3 columns the odd number of flips does
    // it.
    if (cols % 2 == 0) chess = !chess;
    for (int col = 0; col < cols; ++col) {
      CreateSquare(col, row, chess);
      chess = !chess;
    }
  }
  std::vector<Square*> squares = GetSquares();

  // Block layers.
  for (Square* s : squares) {
    const SquareBlocks* cell = fieldData.GetCell(s->col, s->row);
    if (!cell) continue;
    // The last layer or the cell's own block is enough to have the layers built; a cell with
    // neither keeps the type CreateSquare gave it.
    bool layered = !cell->blocks.empty() && Stackable(cell->blocks.back().squareType);
    if (layered || Stackable(cell->block)) s->SetType(*cell);
  }

  for (Square* s : squares) {
    s->SetBorderDirection();
    s->SetTeleports();
    if (!s->IsNone()) s->SetOutline();
    s->SetSeparators();
  }
  for (Square* s : squares) s->enterSquare = GetEnterPoint(s);
  enterPoints = static_cast<int>(std::count_if(squares.begin(), squares.end(),
                                               [](const Square* s) { return s->isEnterPoint; }));
  for (Square* s : squares) {
    s->SetDirection();
    s->SetMask();
  }
  // Must come before the loop below, which compares orderInSequence and walks each square's
  // sequence.
  SetOrderInSequence();
  for (Square* s : squares) {
    s->sequenceBeforeThisSquare.clear();
    std::vector<Square*> above;
    // Order 0 is the flow's end, so higher numbers lie nearer its start. In a flow of five, the
    // square numbered 2 gets squares 3 and 4, nearest first after the sort.
    for (const auto& r : s->sequence)
      if (r && r->orderInSequence > s->orderInSequence) above.push_back(r.get());
    std::stable_sort(above.begin(), above.end(), [](const Square* a, const Square* b) {
      return a->orderInSequence < b->orderInSequence;
    });
    for (Square* a : above) s->sequenceBeforeThisSquare.emplace_back(a);
    // One hole or undestroyable square closes the whole flow, for the squares on both sides of it.
    // An open flow still needs an entry among its squares. GetEmptySquares relies on the result.
    bool allOpen = !s->sequence.empty();
    bool anyEntry = false;
    for (const auto& r : s->sequence) {
      if (!r || r->IsNone() || r->IsUndestroyable()) allOpen = false;
      if (r && r->isEnterPoint) anyEntry = true;
    }
    s->linkedEnterSquare = allOpen && anyEntry;
  }
  SetSquaresGroups();
  // The pivot has to exist before SetPosY, which moves the field until the pivot is at the given
  // height; without one the field would keep its height.
  SetPivot();
  SetPosY(0);

  GenerateNewItems(false);
  StartTask(DeleteMatches(false));
  if (const level::LevelState* lm = level::LevelState::THIS; lm && lm->enableMarmalade())
    CreateMarmalade();
}

// Makes the square of one cell and stores it at col + row * maxCols, the index GetSquare reads: in
// a field 9 columns wide, column 2 of row 3 goes to 29.
Square* FieldBoard::CreateSquare(int col, int row, bool chessColor) {
  engine::World* world = gameObject()->world();
  SceneObject* tpl = engine::Resources::LoadTemplate(squareTemplate);
  SceneObject* obj = nullptr;
  if (tpl) {
    obj = world->Instantiate(tpl, GameField ? GameField.get() : gameObject());
  } else {
    // Without its template a field is still playable; the square is drawn plainly.
    obj = world->CreateObject("Square", GameField ? GameField.get() : gameObject());
  }
  // Rows count downwards while y grows upwards, hence the minus: with a first y of 4 and a height
  // of 1.2, row 2 lies at 1.6.
  obj->transform().localPosition = {firstSquarePosition.x + squareWidth * static_cast<float>(col),
                                    firstSquarePosition.y - squareHeight * static_cast<float>(row),
                                    0};
  obj->transform().localRotation = {};
  Square* sq = obj->GetComponent<Square>();
  if (!sq) sq = obj->AddComponent<Square>();
  size_t index = static_cast<size_t>(col + row * fieldData.maxCols);
  if (index < squaresArray.size()) squaresArray[index] = sq;
  const SquareBlocks* cell = fieldData.GetCell(col, row);
  sq->field = this;
  sq->row = row;
  sq->col = col;
  sq->type = SquareTypes::EmptySquare;
  sq->colorGenerator = colorGenerator;
  sq->direction = cell ? cell->direction : Vec2{};
  sq->ownsDecorations_ = true;
  // When teleportOrigin is set, the square's entry and spawner settings stay as they are.
  // Otherwise they come from the cell, of whose spawners only the first is used.
  if (!sq->teleportOrigin) {
    sq->isEnterPoint = cell && cell->enterSquare;
    if (cell && !cell->spawners.empty()) {
      sq->SpawnerType = cell->spawners.front();
      sq->isSpawnerPoint = sq->SpawnerType.SpawnersType != Spawners::None;
    } else {
      sq->isSpawnerPoint = false;
      sq->SpawnerType.SpawnersType = Spawners::None;
      sq->SpawnPersentage = 0;
    }
  }
  sq->teleportDestinationCoord = cell ? cell->teleportCoordinatesLinked : SquareBlocks::kNoLink;
  sq->border = engine::Resources::LoadTemplate("Border");
  auto* r = obj->GetComponent<engine::SpriteRenderer>();
  // The second sprite is set only if it loads, so a missing one leaves the square with the look it
  // had.
  if (r && chessColor) {
    if (const engine::Sprite* alt = engine::Resources::LoadSprite(squareSprite1).get()) {
      r->SetSprite(alt);
      r->spritePath = squareSprite1;
    }
  }
  // Comes last so that NONE replaces the EmptySquare set above. A hole keeps its object and its
  // place in the array, undrawn, so code walking the squares must expect holes.
  if (IsHoleCell(cell)) {
    if (r) r->SetEnabled(false);
    sq->type = SquareTypes::NONE;
  }
  return sq;
}

// --- square look-ups ---

Square* FieldBoard::GetSquare(int col, int row, bool safe) const {
  int cols = fieldData.maxCols, rows = fieldData.maxRows;
  if (cols <= 0 || rows <= 0) return nullptr;
  // With `safe`, a cell outside the field becomes the nearest edge cell: column -1 gives column 0.
  // Without it the answer is null.
  if (safe) {
    col = std::clamp(col, 0, cols - 1);
    row = std::clamp(row, 0, rows - 1);
  } else if (col < 0 || row < 0 || col >= cols || row >= rows) {
    return nullptr;
  }
  size_t i = static_cast<size_t>(col + row * cols);
  // The array can be shorter than the field's size, for instance before CreateField has run; such
  // cells give null.
  return i < squaresArray.size() ? squaresArray[i].get() : nullptr;
}

// The vector holds a column and a row, not a world position.
Square* FieldBoard::GetSquare(Vec2 vector) const {
  auto round = [](float v) {
    // Halves to even, whatever rounding mode the process runs in.
    double f = std::floor(static_cast<double>(v)), d = static_cast<double>(v) - f;
    // 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    // Casting a value outside the range of int is undefined; -1 lies outside the field, so the
    // look-up gives null.
    if (f < std::numeric_limits<int>::min() || f > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(f);
  };
  if (!std::isfinite(vector.x) || !std::isfinite(vector.y)) return nullptr;
  return GetSquare(round(vector.x), round(vector.y), false);
}

// The unnamed flag has no effect. Holes are included; only slots without a square are left out.
std::vector<Square*> FieldBoard::GetSquares(bool) const {
  std::vector<Square*> out;
  for (const auto& s : squaresArray)
    if (s) out.push_back(s.get());
  return out;
}

// Walks back along the flow to the nearest entry before the square. If there is none, it returns
// the square where the flow starts, entry or not, so callers that need a real entry must test
// isEnterPoint.
Square* FieldBoard::GetEnterPoint(Square* square) const {
  Square* current = square;
  // A ring of flows has no entry: after visiting every square the walk gives up.
  for (size_t steps = 0; current && steps <= squaresArray.size(); ++steps) {
    Square* prev = current->GetPreviousSquare(false);
    if (!prev) return current;
    if (prev->isEnterPoint && !prev->IsNone()) return prev;
    current = prev;
  }
  return nullptr;
}

// Follows nextSquare from the last square given, then reverses the list: a flow A, B, C comes back
// as C, B, A. That puts the flow's end at index 0.
std::vector<Square*> FieldBoard::GetSquareSequenceStep(const std::vector<Square*>& start) const {
  std::vector<Square*> seq = start;
  while (!seq.empty()) {
    Square* next = seq.back()->nextSquare.get();
    // A flow leading back into itself ends where it closes.
    if (!next || next->IsNone() || std::find(seq.begin(), seq.end(), next) != seq.end()) break;
    seq.push_back(next);
  }
  std::reverse(seq.begin(), seq.end());
  return seq;
}

std::vector<std::vector<Square*>> FieldBoard::ListofSequences(
    const std::vector<Square*>& enterSquares) const {
  std::vector<std::vector<Square*>> out;
  for (Square* s : enterSquares)
    if (s) out.push_back(GetSquareSequenceStep({s}));
  return out;
}

// Flows from entries come first. Each square that none of them reaches is then traced back to
// where its own flow starts, so that every square belongs to some sequence.
std::vector<std::vector<Square*>> FieldBoard::GetSquareSequence() const {
  std::vector<Square*> squares = GetSquares();
  std::vector<Square*> entries;
  for (Square* s : squares)
    if (s->isEnterPoint) entries.push_back(s);
  std::vector<std::vector<Square*>> seqs = ListofSequences(entries);
  const size_t fromEntries = seqs.size();
  auto inEntrySequence = [&](const Square* s) {
    for (size_t i = 0; i < fromEntries; ++i)
      if (std::find(seqs[i].begin(), seqs[i].end(), s) != seqs[i].end()) return true;
    return false;
  };
  std::vector<Square*> tops;
  for (Square* s : squares) {
    if (inEntrySequence(s)) continue;
    Square* top = s;
    // The step limit and the test against `s` end the walk back when the flow is a ring.
    for (size_t steps = 0; steps < squares.size(); ++steps) {
      Square* prev = top->GetPreviousSquare(false);
      if (!prev || prev->IsNone() || prev == s) break;
      top = prev;
    }
    tops.push_back(top);
  }
  // A flow without an entry is added once for each square traced back to its start, so readers of
  // the list must expect repeats.
  for (Square* t : tops) seqs.push_back(GetSquareSequenceStep({t}));
  return seqs;
}

// Where flows share a square, the sequence numbered last decides its orderInSequence and sequence.
void FieldBoard::SetOrderInSequence() {
  squareSequences.clear();
  for (const auto& seq : GetSquareSequence()) {
    std::vector<Ref<Square>> refs(seq.begin(), seq.end());
    for (size_t i = 0; i < seq.size(); ++i) {
      seq[i]->orderInSequence = static_cast<int>(i);
      seq[i]->sequence = refs;
    }
    squareSequences.push_back(std::move(refs));
  }
}

// Goes on after the first hit and joins all stored sequences that hold the square, so a square can
// appear more than once.
std::vector<Square*> FieldBoard::GetCurrentSequence(const Square* square) const {
  std::vector<Square*> out;
  for (const auto& seq : squareSequences) {
    if (std::find(seq.begin(), seq.end(), square) == seq.end()) continue;
    for (const auto& s : seq)
      if (s) out.push_back(s.get());
  }
  return out;
}

// The groups list is handed on from square to square and gathers the groups; a group's index in it
// becomes the number its squares carry.
void FieldBoard::SetSquaresGroups() {
  std::vector<std::vector<Square*>> groups;
  for (Square* s : GetSquares()) s->GetGroupsSquare(groups, nullptr, false);
  for (size_t g = 0; g < groups.size(); ++g)
    for (Square* s : groups[g]) s->squaresGroup = static_cast<int>(g);
}

std::vector<Square*> FieldBoard::GetBottomRow() const {
  std::vector<Square*> out;
  for (Square* s : GetSquares())
    if (s->bottomRow) out.push_back(s);
  return out;
}

// Searches from row 0 down, passing over squares that are not free; null when the column has none.
Square* FieldBoard::GetTopSquareInCol(int col) const {
  for (int row = 0; row < fieldData.maxRows; ++row)
    if (Square* s = GetSquare(col, row); s && s->IsFree()) return s;
  return nullptr;
}

// Lists free squares without an item that a new one could reach. The isEnterPoint test is needed
// because GetEnterPoint also returns flow starts that are no entries.
std::vector<Square*> FieldBoard::GetEmptySquares() const {
  std::vector<Square*> out;
  for (Square* s : GetSquares())
    if (s->IsFree() && !s->item && !s->IsHaveSolidAbove() && s->linkedEnterSquare &&
        s->enterSquare && s->enterSquare->isEnterPoint)
      out.push_back(s);
  return out;
}

// Counts layers, not squares: two layers of the type on one square count as 2. A name that is no
// square type gives 0.
int FieldBoard::CountSquaresByType(std::string_view type) const {
  if (type.substr(0, kGoalPrefix.size()) == kGoalPrefix) type.remove_prefix(kGoalPrefix.size());
  std::optional<SquareTypes> kind = EnumParse<SquareTypes>(type);
  if (!kind) return 0;
  int n = 0;
  for (Square* s : GetSquares())
    for (const auto& l : s->subSquares)
      if (l && l->type == *kind) ++n;
  return n;
}

// Searches the whole world, then keeps the targets whose object reports this field; an object
// without an IField component is left out.
std::vector<targets::TargetComponent*> FieldBoard::GetTargetObjects() const {
  std::vector<targets::TargetComponent*> out;
  for (auto* t : gameObject()->world()->FindObjectsOfType<targets::TargetComponent>()) {
    SceneObject* o = t->gameObject();
    const blocks::IField* in = o->GetComponent<blocks::IField>();
    if (in && in->GetField() == this) out.push_back(t);
  }
  return out;
}

// --- item look-ups ---

std::vector<Item*> FieldBoard::GetItems(bool onlySimple, const std::vector<Item*>& exceptItems,
                                        bool nonDestroying) const {
  std::vector<Item*> out;
  GetItemsInto(out, onlySimple, exceptItems, nonDestroying);
  return out;
}

namespace {
// Numbers the item queries of a game: an item marked with the running query's number is in the
// list already.
engine::WorldLocal<uint64_t> itemQueries{0};
}  // namespace

uint64_t FieldBoard::NewItemQuery() {
  // Raised before it is returned, so each query in a world gets a new number and marks from
  // earlier queries go stale without being cleared.
  return ++itemQueries.value();
}

void FieldBoard::GetItemsInto(std::vector<Item*>& out, bool onlySimple,
                              const std::vector<Item*>& exceptItems, bool nonDestroying) const {
  // Cleared rather than replaced, so a caller can use one list again and again.
  out.clear();
  ForEachItem([&](Item* it) {
    if (std::find(exceptItems.begin(), exceptItems.end(), it) != exceptItems.end()) return;
    // An item with a next type set no longer counts as simple, though its current type is still
    // NONE.
    if (onlySimple && (it->currentType != ItemsTypes::NONE || it->nextType != ItemsTypes::NONE))
      return;
    if (nonDestroying && it->destroying) return;
    out.push_back(it);
  });
}

std::vector<Item*> FieldBoard::GetRandomItems(int count) const {
  std::vector<Item*> pool = GetItems(true, {}, true);
  std::vector<Item*> out;
  if (count < 0) return out;
  // Without this cap the loop below would never end when more items are wanted than there are.
  const size_t want = std::min(static_cast<size_t>(count), pool.size());
  while (out.size() < want) {
    Item* pick =
        pool[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(pool.size())))];
    // A repeated draw is thrown away, so picking may take more draws than `count`.
    if (std::find(out.begin(), out.end(), pick) == out.end()) out.push_back(pick);
  }
  return out;
}

std::vector<Item*> FieldBoard::GetAllExtaItems() const {
  std::vector<Item*> out;
  for (Item* it : GetItems())
    if (it->currentType != ItemsTypes::NONE && it->Combinable) out.push_back(it);
  return out;
}

std::vector<Item*> FieldBoard::GetItemsByColor(int color) const {
  std::vector<Item*> out;
  for (Item* it : GetItems(false, {}, true))
    if (it->color() == color) out.push_back(it);
  return out;
}

std::vector<Item*> FieldBoard::GetLonelyItemsOrCage() const {
  std::vector<Item*> out;
  for (const auto& r : squaresArray) {
    Square* s = r.get();
    if (!s || !s->item) continue;
    // No neighbour across (none that is a cell of the field), or a square the item cannot leave.
    bool neighbour = false;
    for (Square* n :
         {s->GetNeighborBottom(), s->GetNeighborTop(), s->GetNeighborLeft(), s->GetNeighborRight()})
      if (n && !n->IsNone()) neighbour = true;
    if (!neighbour || !s->CanGoOut()) out.push_back(s->item.get());
  }
  return out;
}

std::vector<Item*> FieldBoard::GetJustCreatedItems() const {
  std::vector<Item*> out;
  for (Item* it : GetItems())
    if (it->justCreatedItem) out.push_back(it);
  return out;
}

std::vector<Item*> FieldBoard::GetDestroyingItems() const {
  std::vector<Item*> out;
  for (Item* it : GetItems())
    if (it->destroying) out.push_back(it);
  return out;
}

// Sequences start at the flow's end, so within a flow the items furthest along come first. The
// search in `out` is needed because sequences can share squares.
std::vector<Item*> FieldBoard::GetItemsFromBottomOrder() const {
  std::vector<Item*> out;
  for (const auto& seq : squareSequences)
    for (const auto& s : seq)
      if (s && s->item && std::find(out.begin(), out.end(), s->item.get()) == out.end())
        out.push_back(s->item.get());
  return out;
}

std::vector<std::vector<Item*>> FieldBoard::GetMatches(FindSeparating separating, int matches) {
  // Items in countedSquares are skipped below, so entries left from an earlier search would hide
  // matches.
  countedSquares.clear();
  std::vector<std::vector<Item*>> out;
  for (int col = 0; col < fieldData.maxCols; ++col)
    for (int row = 0; row < fieldData.maxRows; ++row) {
      Square* sq = GetSquare(col, row);
      if (!sq || !sq->item || countedSquares.count(sq->item.get())) continue;
      std::vector<Item*> region = sq->FindMatchesAround(separating, matches);
      if (!region.empty() && static_cast<int>(region.size()) >= matches)
        out.push_back(std::move(region));
    }
  return out;
}

std::vector<std::vector<Item*>> FieldBoard::GetSimpleItemsInRow(int count) const {
  std::vector<std::vector<Item*>> out;
  auto plain = [](const Item* it) {
    return it && it->currentType == ItemsTypes::NONE && it->nextType == ItemsTypes::NONE &&
           !it->destroying && !it->falling;
  };
  for (int row = 0; row < fieldData.maxRows; ++row) {
    std::vector<Item*> line;
    // Ends the open line and keeps it if it is long enough. For colours 1 1 1 2 2 and a count of
    // 3, the first 2 stores the three 1s, and the two 2s are dropped at the row's end.
    auto close = [&] {
      if (!line.empty() && static_cast<int>(line.size()) >= count) out.push_back(line);
      line.clear();
    };
    for (int col = 0; col < fieldData.maxCols; ++col) {
      Square* sq = GetSquare(col, row);
      Item* it = sq ? sq->item.get() : nullptr;
      // A line runs between neighbours that are not cut apart by a separator or a border.
      bool joined = !line.empty() && plain(it) && line.back()->color() == it->color() &&
                    line.back()->square && line.back()->square->GetNeighborRight() == sq;
      // A plain item that does not join closes the line and starts the next; any other item only
      // closes it.
      if (!joined) close();
      if (plain(it)) line.push_back(it);
    }
    close();
  }
  return out;
}

std::vector<Square*> FieldBoard::GetFieldSeqment(engine::Rect rect) const {
  std::vector<Square*> out;
  if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
      !std::isfinite(rect.height) || rect.width < 0 || rect.height < 0)
    return out;
  // Far beyond any field, so that the sums below stay small.
  auto cell = [](float v) { return std::lround(std::clamp(v, -1.0e6f, 1.0e6f)); };
  // Both ends count: x = 2 with width 3 covers columns 2 to 5, four in all, clipped to the field.
  const long col0 = std::max(0L, cell(rect.x)), row0 = std::max(0L, cell(rect.y));
  const long col1 =
      std::min(static_cast<long>(fieldData.maxCols) - 1, cell(rect.x) + cell(rect.width));
  const long row1 =
      std::min(static_cast<long>(fieldData.maxRows) - 1, cell(rect.y) + cell(rect.height));
  for (long row = row0; row <= row1; ++row)
    for (long col = col0; col <= col1; ++col)
      if (Square* s = GetSquare(static_cast<int>(col), static_cast<int>(row))) out.push_back(s);
  return out;
}

// Gives nine entries, the square itself among them. Cells outside are clamped to the edge, so the
// corner (0, 0) of a larger field is listed four times.
std::vector<Square*> FieldBoard::GetSquaresAroundSquare(const Square* square) const {
  std::vector<Square*> out;
  if (!square) return out;
  for (int r = square->row - 1; r <= square->row + 1; ++r)
    for (int c = square->col - 1; c <= square->col + 1; ++c) out.push_back(GetSquare(c, r, true));
  return out;
}

// Finds items by where their colliders stand, not by which square holds them. The centre square is
// among the targets, and clamped targets at an edge can list one item more than once.
std::vector<Item*> FieldBoard::GetItemsAround8(const Square* square) const {
  std::vector<Item*> out;
  if (!square || !gameObject()) return out;
  const uint32_t mask = engine::Layers::GetMask({"Item"});
  engine::World& world = *gameObject()->world();
  const Vec2 from = square->transform().position().xy();
  for (Square* target : GetSquaresAroundSquare(square)) {
    if (!target) continue;
    const Vec2 to = target->transform().position().xy();
    const Vec2 d = to - from;
    const float len = d.Length();
    // Up to three hits along the line; a line of no length finds what covers the point.
    std::array<engine::RaycastHit2D, 3> hits;
    int n = 0;
    // For the centre square itself the length is 0, and dividing by it would give no direction.
    if (len > 1e-5f) {
      n = engine::Physics2D::Raycast(world, from, d / len, len, mask, hits);
    } else if (engine::Collider2D* here = engine::Physics2D::OverlapPoint(world, from, mask)) {
      hits[0].collider = here;
      hits[0].point = from;
      n = 1;
    }
    // Of the hits, the one nearest to the target square.
    Item* best = nullptr;
    float bestD = 0;
    for (int i = 0; i < n; ++i) {
      if (!hits[static_cast<size_t>(i)].collider) continue;
      SceneObject* o = hits[static_cast<size_t>(i)].collider->gameObject();
      Item* it = o ? o->GetComponent<Item>() : nullptr;
      if (!it) continue;
      // The line starts on the centre square, so its first hit need not be the neighbour's item.
      const float dd = Vec2::Distance(o->transform().position().xy(), to);
      if (!best || dd < bestD) {
        best = it;
        bestD = dd;
      }
    }
    if (best) out.push_back(best);
  }
  return out;
}

std::vector<Item*> FieldBoard::GetItemsAround9(const Square* square) const {
  std::vector<Item*> out = GetItemsAround8(square);
  // The centre's item may be null, or be in the list already; callers must allow for both.
  if (square) out.push_back(square->item.get());
  return out;
}

void FieldBoard::DestroyItemsAround(Square* square, Item* item1) {
  if (!square) return;
  // Items first (a blast takes what stands there, falling or not), then one layer off each
  // square; at the field's edge a square counted twice is hit twice.
  // Only items still on the field: a package that has blown up and is leaving (its square no
  // longer holds it) is not hit again by a blast beside it.
  std::vector<Ref<Item>> hit;
  for (Item* it : GetItemsAround9(square))
    if (it && it->square && it->square->item == it) hit.emplace_back(it);
  // Both lists are filled with Refs before the first hit, because destroying one thing may remove
  // another; entries that have become null are skipped.
  std::vector<Ref<Square>> squares;
  for (Square* s : GetSquaresAroundSquare(square)) squares.emplace_back(s);
  for (const Ref<Item>& ref : hit)
    if (Item* it = ref.get(); it && (it->Combinable || it->Explodable()))
      it->DestroyItem(true, true, item1, false);
  for (const Ref<Square>& ref : squares)
    if (Square* s = ref.get()) s->DestroyBlock(false);
}

// --- placement and geometry ---

Vec2 FieldBoard::GetCenter() const {
  bool any = false;
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  // Takes the middle of the box around the squares' positions, holes included: columns from x = 0
  // to 9.6 give 4.8.
  for (Square* s : GetSquares()) {
    Vec3 p = s->transform().position();
    if (!any) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      any = true;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // A field without squares has its own position as centre.
  if (!any) {
    Vec3 p = transform().position();
    return {p.x, p.y};
  }
  return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
}

void FieldBoard::SetPivot() {
  if (pivot) gameObject()->world()->Destroy(pivot.get());
  // Made as a child of the field, so it moves along with it.
  SceneObject* p = gameObject()->world()->CreateObject("Pivot", gameObject());
  Vec2 c = GetCenter();
  p->transform().SetPosition({c.x, c.y, transform().position().z});
  pivot = p;
}

Vec2 FieldBoard::GetPosition() const {
  // (0, 0) can also be a real centre, so a caller that must tell the two apart tests `pivot`
  // itself, as OrientationGameCameraHandle does.
  if (!pivot) return {0, 0};
  Vec3 p = pivot->transform().position();
  return {p.x, p.y};
}

void FieldBoard::SetPosY(float y) {
  Vec3 p = transform().position();
  // The height asked for is the pivot's, not the field's: with the pivot at -3.6 and y = 0 the
  // field moves up by 3.6.
  float dy = pivot ? y - pivot->transform().position().y : 0.0f;
  transform().SetPosition({p.x, p.y + dy, 0});
}

// Spans the positions of the first and last squares, not their outer edges: 9 columns 1.2 apart
// give a width of 9.6, not 10.8.
engine::Rect FieldBoard::GetFieldRect() const {
  Square* a = GetSquare(0, 0);
  Square* b = GetSquare(fieldData.maxCols - 1, fieldData.maxRows - 1);
  if (!a || !b) return {};
  Vec3 pa = a->transform().position(), pb = b->transform().position();
  float x0 = std::min(pa.x, pb.x), y0 = std::min(pa.y, pb.y);
  return {x0, y0, std::fabs(pb.x - pa.x), std::fabs(pb.y - pa.y)};
}

void FieldBoard::SetPosition(Vec3 pos) {
  transform().SetPosition(pos);
}

std::vector<Item::Waypoint> FieldBoard::GetWaypoints(Square* startSquare, Square* destSquare,
                                                     std::vector<Square*> list) const {
  Square* current = startSquare;
  // The path follows the flow; it never grows past the number of squares (a ring of flows).
  while (current && current != destSquare && list.size() <= squaresArray.size()) {
    // The start square is added only to an empty list; a list passed in is continued as it stands.
    if (list.empty()) list.push_back(current);
    Square* next = current->nextSquare.get();
    // The path stops before a square that is neither free nor can be entered, so it may end short
    // of destSquare.
    if (!next || !(next->IsFree() || next->CanGoInto())) break;
    list.push_back(next);
    current = next;
  }
  std::vector<Item::Waypoint> out;
  for (Square* s : list) out.emplace_back(s->transform().position(), s);
  return out;
}

std::unique_ptr<FieldBoard> FieldBoard::DeepCopy() const {
  // Copying the board is only the start: squaresArray is rebuilt below with new squares, while
  // other members, squareSequences among them, stay as the copy constructor leaves them.
  auto copy = std::make_unique<FieldBoard>(*this);
  copy->copiedSquares_.clear();
  std::vector<Ref<Square>> copies;
  for (const auto& s : squaresArray) {
    if (!s) {
      // An empty slot keeps its place, since a square's index stands for its column and row.
      copies.emplace_back();
      continue;
    }
    auto sq = std::make_shared<Square>(*s);
    sq->field = copy.get();
    copies.emplace_back(sq.get());
    // squaresArray holds only Refs; these shared pointers keep the new squares alive as long as
    // the copy.
    copy->copiedSquares_.push_back(std::move(sq));
  }
  copy->squaresArray = std::move(copies);
  return copy;
}

void FieldBoard::Clear() {
  engine::World* w = gameObject() ? gameObject()->world() : nullptr;
  if (!w) return;
  for (auto& s : squaresArray) {
    if (!s) continue;
    // The item is reached through its square, so it goes first.
    if (Item* it = s->item.get()) w->Destroy(it->gameObject());
    if (s->gameObject()) w->Destroy(s->gameObject());
    // The slots are emptied but the array keeps its length, so GetSquare gives null for each cell
    // until the field is built again.
    s.Reset();
  }
  squareSequences.clear();
}

}  // namespace gumdrop::field
