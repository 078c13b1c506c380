/*
 * A bomb item that clears the field by colour or column by column. Check handles a swap and picks
 * the effect from the partner's kind: a plain item gives a sweep of its colour, a striped item,
 * package or marmalade first turns plain items of its colour into bonuses, and a second bomb
 * clears column after column. Destroy handles a bomb set off without a partner. The effects run as
 * tasks over several steps, so they hold references and look again at what is still alive. The
 * activated flag, cleared by InitItem, keeps a bomb from starting again, and jellySpread, set in
 * Check, makes the sweeps lay jelly.
 */
#include "items/ItemMulticolor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "blocks/Square.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "items/ItemMarmalade.h"
#include "items/ItemParts.h"
#include "items/SpriteOrder.h"
#include "items/WaitWhileDestroyPipeline.h"
#include "level/Delays.h"
#include "level/TemplateFields.h"
#include "system/AdditionalSettings.h"
#include "system/SoundBase.h"

namespace gumdrop::items {

using level::GameState;
using level::ItemsTypes;
using level::SquareTypes;
using namespace item_parts;

namespace {

// False for null, for an item without an object and for one whose object is inactive, so a kept
// pointer is not enough to act on an item.
bool Live(const Item* item) {
  return item && item->gameObject() && item->gameObject()->activeInHierarchy();
}

const system::AdditionalSettings* Rules() {
  const level::LevelState* lm = Controller();
  return lm ? lm->additionalSettings() : nullptr;
}

}  // namespace

// Without this reset, an item used again after going off would return at once from Destroy.
void ItemMulticolor::InitItem() {
  ItemKind::InitItem();
  activated = false;
}

// Chooses the swap effect from the partner's kind. A partner that is neither Combinable nor
// another bomb returns before anything is marked, so the bomb stays as it was apart from
// jellySpread.
void ItemMulticolor::Check(Item* item1, Item* item2) {
  if (OnJelly(item1) || OnJelly(item2)) jellySpread = true;
  if (item2 && !item2->Combinable && item2->currentType != ItemsTypes::MULTICOLOR) return;
  // Set ahead of the switch for all cases, so a case that must leave the bomb unmarked has to
  // clear it again.
  destroying = true;
  if (!item2) return;
  level::LevelState* lm = Controller();
  switch (item2->currentType) {
    case ItemsTypes::NONE:
      DestroyColor(item2->color());
      item2->DestroyItem(false, true, nullptr, false);
      activated = true;
      break;
    case ItemsTypes::MULTICOLOR: {
      // The partner fades out with this bomb and is no target of the sweep: hit by it, it would
      // sweep a colour of its own.
      item2->destroying = true;
      if (auto* other = item2->GetComponent<ItemMulticolor>()) other->activated = true;
      item2->SmoothDestroy();
      engine::Ref<Item> first(item1), second(item2);
      engine::Ref<ItemMulticolor> self(this);
      const int col = square ? square->col : 0;
      // The sweep lasts many steps, so the callback holds references and not plain pointers. When
      // item1 is this bomb, the loop skips it and it fades once, last.
      DestroyDoubleMulticolor(col, [first, second, self] {
        Item* mine = self.get();
        for (const engine::Ref<Item>& r : {first, second})
          if (Item* it = r.get(); it && it != mine) it->SmoothDestroy();
        if (mine) mine->SmoothDestroy();
      });
      activated = true;
      break;
    }
    case ItemsTypes::MARMALADE:
      // The bomb stays unmarked while the colour is being converted; otherwise a marmalade takes
      // the same path as the kinds below.
      destroying = false;
      [[fallthrough]];
    case ItemsTypes::PACKAGE:
    case ItemsTypes::VERTICAL_STRIPED:
    case ItemsTypes::HORIZONTAL_STRIPED:
      // Runs on the level state and not on the bomb, so the task can still clean up when the bomb
      // leaves the field and its own tasks end.
      if (lm) lm->StartTask(SetTypeByColor(this, item2));
      activated = true;
      break;
    default:
      // No effect with this partner (a time bomb): the bomb stays on the field as it was, not
      // left marked as being destroyed, which would keep the field from ever coming to rest.
      destroying = false;
      break;
  }
}

// With a partner given, only item1 fades here, because the swap effect belongs to Check. Without
// one, the bomb picks a colour and sweeps it.
void ItemMulticolor::Destroy(Item* item1, Item* item2) {
  if (activated) return;
  if (item2) {
    if (item1) item1->SmoothDestroy();
    return;
  }
  if (blocks::Square* sq = square.get(); sq && sq->type == SquareTypes::WireBlock)
    sq->DestroyBlock(false);
  level::LevelState* lm = Controller();
  if (State() == GameState::PreWinAnimations && lm)
    for (blocks::Square* sq : lm->BonusFieldSquares())
      if (Item* it = sq ? sq->item.get() : nullptr; it && it->currentType == ItemsTypes::NONE) {
        Check(item1, it);
        break;
      }
  // The colour comes from the item that set the bomb off, if known. Otherwise it is drawn at
  // random; the upper argument is kept at 1 or more, so a colorLimit of 5 passes 4 and a
  // colorLimit of 1 passes 1, not 0. With no level data it stays 0.
  int c = 0;
  if (Item* by = explodedItem.get())
    c = by->color();
  else if (lm && lm->levelData)
    c = engine::Random::Shared().Range(0, std::max(lm->levelData->colorLimit - 1, 1));
  // One sweep per bomb: destroyed again while it sweeps (a turn's wait restarts a long
  // destruction), it does not start a second one.
  activated = true;
  DestroyColor(c);
}

// The list is gathered once at the start, so items of this colour that arrive during the sweep are
// not hit. The bomb leaves itself out and fades only after the last hit.
void ItemMulticolor::DestroyColor(int c) {
  system::SoundBase::PlayOneShot("colorBombExpl");
  std::vector<ItemUse> items;
  if (level::LevelState* lm = Controller())
    for (Item* it : lm->BonusItemsByColor(c))
      if (it && it != this) items.emplace_back(it);
  engine::Ref<ItemMulticolor> self(this);
  StartTask(IterateItems(
      std::move(items),
      [self](Item* item) {
        ItemMulticolor* bomb = self.get();
        if (!bomb) return;
        bomb->CreateLightning(bomb->transform().position(), item->transform().position());
        item->DestroyItem(true, true, bomb, true);
      },
      [self] {
        FindMatches();
        if (ItemMulticolor* bomb = self.get(); Live(bomb)) bomb->SmoothDestroy();
      }));
}

// Calls onItem for the entries still live, two per step, then onFinished one step later. Five live
// items pause after the second and fourth, then once more before onFinished. An empty list makes
// perStep 0, which the check before the modulo catches, and onFinished still runs.
engine::Task ItemMulticolor::IterateItems(std::vector<ItemUse> items,
                                          std::function<void(Item*)> onItem,
                                          std::function<void()> onFinished) {
  const int perStep = std::min<int>(static_cast<int>(items.size()), 2);
  int n = 0;
  for (const ItemUse& ref : items) {
    Item* entry = ref.get();
    if (!Live(entry)) continue;
    ++n;
    if (jellySpread) SpreadJelly(entry);
    if (onItem) onItem(entry);
    if (perStep > 0 && n % perStep == 0) co_await engine::Seconds(kSweepStep);
  }
  if (onFinished) {
    co_await engine::Seconds(kSweepStep);
    onFinished();
  }
}

// Works in two passes: first plain items of the partner's colour change kind one after another,
// then DestroyColor gathers that colour afresh and sets it off.
engine::Task ItemMulticolor::SetTypeByColor(engine::Ref<ItemMulticolor> bomb,
                                            engine::Ref<Item> item2) {
  ItemMulticolor* self = bomb.get();
  Item* partner = item2.get();
  level::LevelState* lm = Controller();
  if (!self || !partner || !lm) co_return;
  // Colour and kind are read before the partner is destroyed below, as both are needed long after
  // that.
  const int c = partner->color();
  const ItemsTypes kind = partner->currentType;
  std::vector<ItemUse> items;
  for (Item* it : lm->BonusItemsByColor(c))
    if (it && it != self && it->currentType == ItemsTypes::NONE) items.emplace_back(it);
  // One empty object serves as the marmaladeTarget of all the converted items and lives only as
  // long as the walk.
  engine::Ref<engine::SceneObject> marker(self->gameObject()->world()->CreateObject("marker"));
  auto finished = std::make_shared<bool>(false);
  partner->DestroyItem(false, true, nullptr, false);
  const bool striped =
      kind == ItemsTypes::VERTICAL_STRIPED || kind == ItemsTypes::HORIZONTAL_STRIPED;
  self->StartTask(self->IterateItems(
      std::move(items),
      [bomb, marker, kind, striped](Item* item) {
        // Each item draws its own value, so the striped partner's direction is not carried over; a
        // package or marmalade passes on its kind unchanged.
        item->SetNextType(striped ? static_cast<ItemsTypes>(engine::Random::Shared().Range(4, 6))
                                  : kind);
        item->marmaladeTarget = marker;
        const engine::Vec3 at = item->transform().position();
        item->ChangeType(nullptr, false, true);
        if (ItemMulticolor* b = bomb.get()) b->CreateLightning(b->transform().position(), at);
      },
      [finished, marker] {
        *finished = true;
        if (engine::SceneObject* m = marker.get()) m->world()->Destroy(m);
      }));
  // The walk ends with the bomb's own tasks if the bomb leaves the field first.
  // (The predicate holds plain values only: an awaited temporary that owns a shared pointer is
  // released twice by our compiler.)
  const bool* walkDone = finished.get();
  // The plain pointer stays valid during the wait because this coroutine still holds finished.
  // Waiting on the flag alone would never end if the bomb's tasks stopped early.
  co_await engine::Until([walkDone, bomb] { return *walkDone || !Live(bomb.get()); });
  self = bomb.get();
  if (engine::SceneObject* m = marker.get()) m->world()->Destroy(m);
  // With the bomb gone there is no second pass; items already converted keep their new kind.
  if (!Live(self)) co_return;
  if (kind == ItemsTypes::MARMALADE) FindMatches();
  self->DestroyColor(c);
  self->activated = true;
}

void ItemMulticolor::DestroyDoubleMulticolor(int col, std::function<void()> callback) {
  StartTask(DestroyDoubleBombCor(col, std::move(callback)));
}

engine::Task ItemMulticolor::DestroyDoubleBombCor(int, std::function<void()> callback) {
  level::LevelState* lm = Controller();
  const int columns = lm ? lm->BonusFieldColumns() : 0;
  for (int c = 0; c < columns; ++c) {
    // Fetched again for each column, since the level may have gone during the wait. Leaving the
    // loop this way still runs the callback, so the bombs fade.
    lm = Controller();
    if (!lm) break;
    std::vector<Item*> items;
    // Items already being destroyed are passed over, which also spares the two bombs, both marked
    // in Check.
    for (Item* it : lm->BonusColumnItems(c))
      if (it && !it->destroying) items.push_back(it);
    const engine::Vec3 from = transform().position();
    for (Item* it : items) {
      it->globalExplEffect = true;
      // Must be set before DestroyItem, or the marmalade would launch its pieces into the sweep.
      if (it->currentType == ItemsTypes::MARMALADE)
        if (auto* m = it->GetComponent<ItemMarmalade>()) m->noMarmaladeLaunch = true;
      CreateLightning(from, it->transform().position());
      if (jellySpread) SpreadJelly(it);
      it->DestroyItem(false, true, nullptr, false);
    }
    const system::AdditionalSettings* rules = Rules();
    // Under this rule squares are hit even when they hold no item, so jelly can cover whole
    // columns and not only the squares of destroyed items.
    if (rules && rules->DoubleMulticolorDestroySquaresAndSpreadJelly)
      for (blocks::Square* sq : lm->BonusColumnSquares(c)) {
        if (!sq) continue;
        CreateLightning(from, sq->transform().position());
        if (sq->type == SquareTypes::SolidBlock) sq->DestroyBlock(false);
        if (jellySpread) sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
      }
    // Each item hit here reported itself to the goals when it was destroyed.
    if (rules && rules->MulticolorSpreadJellyOnlyUnder) {
      // Holds the next column back until this one's items have finished being destroyed; without
      // the rule, columns follow each other after kColumnStep alone.
      WaitWhileDestroyPipeline wait(items, level::Delays{});
      co_await wait;
    }
    co_await engine::Seconds(kColumnStep);
  }
  if (callback) callback();
}

void ItemMulticolor::SpreadJelly(Item* item) const {
  if (blocks::Square* sq = item ? item->square.get() : nullptr)
    sq->SetType(SquareTypes::JellyBlock, 1, SquareTypes::NONE, 1);
}

// Stretches one bolt between two points: centred halfway, turned to the line and scaled in x to
// its length. From (0, 0) to (3, 4) it sits at (1.5, 2), turned about 53 degrees, with x scale 5.
// The minimum of 0.1 keeps the scale above zero when both points coincide.
void ItemMulticolor::CreateLightning(engine::Vec3 from, engine::Vec3 to) {
  if (LightningTemplate.empty()) return;
  const engine::SceneObject* templ = engine::Resources::LoadTemplate(LightningTemplate);
  if (!templ) return;
  engine::World* world = gameObject()->world();
  engine::SceneObject* bolt = world->Instantiate(templ);
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  engine::Transform& t = bolt->transform();
  t.SetPosition({(from.x + to.x) / 2, (from.y + to.y) / 2, from.z - 0.5f});
  t.localRotation = engine::Quat::Euler(0, 0, std::atan2(dy, dx) * 180.0f / 3.14159265f);
  t.localScale = {std::max(length, 0.1f), t.localScale->y, 1};
  world->Destroy(bolt, 0.3f);
}

// A bad lightning path is recorded against its field and reported by Finish. An empty path is
// accepted and means that no bolts are drawn.
engine::Status ItemMulticolor::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"currentType", "Combinable", "CombinableWithBonus",
                                 "DestroyByNeighbour", "scoreForItem", "SpawnAmount", "plusTime",
                                 "ActivateByExplosion", "StaticOnStart", "LightningTemplate"});
  LoadItemFields(f);
  f.r().Get("ActivateByExplosion", ActivateByExplosion);
  f.r().Get("StaticOnStart", StaticOnStart);
  if (f.r().Get("LightningTemplate", LightningTemplate) && !LightningTemplate.empty())
    if (engine::Status st = engine::Resources::CheckPath(LightningTemplate); !st)
      f.Error("LightningTemplate", st.error());
  return f.Finish();
}

void ItemMulticolor::SetOrder(int order) {
  OrderSpritesFrom(*this, order);
}

}  // namespace gumdrop::items
