#include "items/ItemStriped.h"

#include <algorithm>
#include <set>
#include <vector>

#include "blocks/Square.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "level/GoalReports.h"
#include "level/LevelState.h"
#include "system/SoundBase.h"

namespace gumdrop::items {

using blocks::Square;
using engine::Ref;
using level::ItemsTypes;
using level::SquareTypes;

namespace {

bool AnyJelly(const std::vector<Square*>& squares) {
  return std::any_of(squares.begin(), squares.end(),
                     [](const Square* s) { return s && s->type == SquareTypes::JellyBlock; });
}

// Adds the squares not yet in `area`, keeping the order they come in.
void AddOnce(std::vector<Square*>& area, std::set<const Square*>& seen,
             const std::vector<Square*>& squares) {
  for (Square* s : squares)
    if (s && seen.insert(s).second) area.push_back(s);
}

// What an effect hits: an item standing on a square is destroyed (with score, `cause` as the
// exploding item); a square with no item loses one block layer. Taken as handles first, since a
// destruction may empty squares of the area.
void HitArea(const std::vector<Square*>& area, Item* cause, bool markNext) {
  std::vector<Ref<Square>> squares(area.begin(), area.end());
  for (const Ref<Square>& ref : squares) {
    Square* s = ref.get();
    if (!s) continue;
    if (Item* it = s->item.get()) {
      const bool wasNext = it->destroyNext;
      if (markNext) it->destroyNext = true;
      it->DestroyItem(true, true, cause, false);
      // An item that refuses (an ingredient on its way, a candy that can't be blown up) is left
      // as it was: a mark it never acts on would keep the turn from ever coming to rest.
      if (markNext && !it->destroying) it->destroyNext = wasNext;
    } else {
      s->DestroyBlock(false);
    }
  }
}

}  // namespace

bool ItemStriped::IsStriped(const Item* item) {
  return item && (item->currentType == ItemsTypes::HORIZONTAL_STRIPED ||
                  item->currentType == ItemsTypes::VERTICAL_STRIPED);
}

void ItemStriped::OrderSprites(const Item& item, int order) {
  std::vector<engine::SpriteRenderer*> renderers = item.GetSpriteRenderers();
  std::stable_sort(renderers.begin(), renderers.end(),
                   [](const engine::SpriteRenderer* a, const engine::SpriteRenderer* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
  for (engine::SpriteRenderer* r : renderers) r->sortingOrder = order++;
}

void ItemStriped::SetOrder(int order) {
  OrderSprites(*this, order);
}

std::vector<Item*> ItemStriped::GetList(const Square* sq) const {
  const level::LevelState* lm = level::LevelState::THIS;
  if (!lm || !sq) return {};
  const Item* main = itemMain.get();
  const bool horizontal = main && main->currentType == ItemsTypes::HORIZONTAL_STRIPED;
  return horizontal ? lm->GetRow(sq) : lm->GetColumn(sq);
}

std::vector<Square*> ItemStriped::GetSquaresInRow(const Square* sq, ItemsTypes kind) const {
  const level::LevelState* lm = level::LevelState::THIS;
  if (!lm || !sq) return {};
  return kind == ItemsTypes::HORIZONTAL_STRIPED ? lm->GetRowSquare(sq->row)
                                                : lm->GetColumnSquare(sq->col);
}

void ItemStriped::Destroy(Item* item1, Item* item2) {
  StartTask(DestroyCor(item1, item2));
}

engine::Task ItemStriped::DestroyCor(Ref<Item> item1, Ref<Item> item2) {
  Ref<Item> self(this);
  // Held by wire: the wire loses a layer and the candy stays.
  if (Square* own = square.get()) {
    own->DestroyBlock(false);
    if (own->type == SquareTypes::WireBlock) {
      StopDestroy();
      co_return;
    }
  }
  Item* first = item1.get();
  if (item2.get() == this) first = this;
  if (!first) first = this;
  itemMain = first;
  const ItemsTypes kind = first->currentType;
  Square* lineSquare = first->square.get();
  if (!lineSquare) lineSquare = square.get();

  system::SoundBase::PlayOneShot("strippedExplosion");
  level::LevelState* lm = level::LevelState::THIS;
  if (lm) lm->StripedShow(gameObject(), kind == ItemsTypes::HORIZONTAL_STRIPED);
  if (lineSquare) {
    // Every item of the line, this one included (already going, so untouched): a bonus item
    // among them goes off in turn a frame later, from its own destroy step.
    const std::vector<Item*> list = GetList(lineSquare);
    std::vector<Ref<Item>> victims(list.begin(), list.end());
    for (const Ref<Item>& ref : victims)
      if (Item* it = ref.get()) it->DestroyItem(true, true, this, false);
    const std::vector<Square*> line = GetSquaresInRow(lineSquare, kind);
    if (Square* own = square.get()) own->DestroyBlock(false);
    if (AnyJelly(line)) level::ReportSquares(line);
    std::vector<Ref<Square>> squares(line.begin(), line.end());
    for (const Ref<Square>& ref : squares)
      if (Square* s = ref.get()) s->DestroyBlock(false);
  }
  co_await engine::Seconds(0.2f);
  if (self) DestroyBehaviour();
}

void ItemStriped::Check(Item* item1, Item* item2) {
  if (!item1 || !item2) return;
  if (CheckStripes(item1, item2)) return;
  const bool withPackage =
      item1->currentType == ItemsTypes::PACKAGE || item2->currentType == ItemsTypes::PACKAGE;
  if (withPackage && (IsStriped(item1) || IsStriped(item2))) {
    if (gameObject()->activeInHierarchy()) StartTask(CheckStripePackage(item1, item2));
    return;
  }
  // A colour bomb or a marmalade decides what it does with a striped partner.
  if (item2->currentType == ItemsTypes::MULTICOLOR || item2->currentType == ItemsTypes::MARMALADE)
    item2->Check(item2, item1);
}

bool ItemStriped::CheckStripes(Item* item1, Item* item2) {
  if (!IsStriped(item1) || !IsStriped(item2)) return false;
  level::LevelState* lm = level::LevelState::THIS;
  Square* sq = square.get();
  if (!lm || !sq) return false;
  item1->destroying = true;
  item2->destroying = true;
  // The partner leaves at once; the cross goes from this item's square.
  item2->DestroyBehaviour();
  system::SoundBase::PlayOneShot("strippedExplosion");
  lm->StripedShow(gameObject(), false);
  lm->StripedShow(gameObject(), true);
  std::vector<Square*> area;
  std::set<const Square*> seen;
  AddOnce(area, seen, lm->GetRowSquare(sq->row));
  AddOnce(area, seen, lm->GetColumnSquare(sq->col));
  if (AnyJelly(area)) level::ReportSquares(area);
  HitArea(area, this, false);
  level::ReportItems({item1, item2});
  if (Square* s = item1->square.get()) s->DestroyBlock(false);
  item1->DestroyBehaviour();
  return true;
}

engine::Task ItemStriped::CheckStripePackage(Ref<Item> item1, Ref<Item> item2) {
  Item* a = item1.get();
  Item* b = item2.get();
  Ref<Item> striped = IsStriped(a) ? a : IsStriped(b) ? b : nullptr;
  Ref<Item> package = a && a->currentType == ItemsTypes::PACKAGE   ? a
                      : b && b->currentType == ItemsTypes::PACKAGE ? b
                                                                   : nullptr;
  level::LevelState* lm = level::LevelState::THIS;
  if (!a || !b || !striped || !package || !lm || !package->square) co_return;

  // The nine cells of the package's block and the dragged item's cell each give their full row
  // and column: three rows and three columns through the block.
  std::vector<Square*> centres = lm->GetSquaresAroundSquare(package->square.get());
  centres.push_back(a->square.get());
  std::vector<Square*> area;
  std::set<const Square*> seen;
  bool horizontal = true;
  for (Square* centre : centres) {
    if (!centre) continue;
    AddOnce(area, seen, lm->GetRowSquare(centre->row));
    AddOnce(area, seen, lm->GetColumnSquare(centre->col));
    lm->StripedShow(centre->gameObject(), horizontal);
    horizontal = !horizontal;
  }
  if (AnyJelly(area)) level::ReportSquares(area);
  a->destroying = true;
  b->destroying = true;
  std::vector<Ref<Square>> areaRefs(area.begin(), area.end());
  co_await engine::Seconds(0.1f);

  area.clear();
  for (const Ref<Square>& ref : areaRefs)
    if (Square* s = ref.get()) area.push_back(s);
  HitArea(area, this, true);
  system::SoundBase::PlayOneShot("explosion2");
  if (Item* s = striped.get())
    if (Square* sq = s->square.get()) sq->DestroyBlock(false);
  if (Item* p = package.get())
    if (Square* sq = p->square.get()) sq->DestroyBlock(false);
  std::vector<Item*> pair;
  if (Item* it = item1.get()) pair.push_back(it);
  if (Item* it = item2.get()) pair.push_back(it);
  level::ReportItems(pair);
  if (Item* it = item1.get()) it->DestroyBehaviour();
  if (Item* it = item2.get()) it->DestroyBehaviour();
  if (level::LevelState* now = level::LevelState::THIS) now->FindMatches();
}

}  // namespace gumdrop::items
