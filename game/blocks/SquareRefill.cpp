// Square: item creation, the entry square's refill, spawners and ingredients, and the region
// search around a square's item.
#include "blocks/SceneSearch.h"
#include "blocks/Square.h"
#include "blocks/SquareHelpers.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "blocks/AnimateItems.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "level/TargetComponent.h"
#include "pool/ObjectPooler.h"
#include "system/DebugSettings.h"

namespace gumdrop::blocks {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using level::SquareTypes;
using namespace square_parts;

// --- item generation ---

namespace {

// The open goals about bringing ingredients down.
std::vector<level::IGoalCounter*> OpenIngredientGoals(level::LevelData* ld) {
  std::vector<level::IGoalCounter*> out;
  if (!ld) return out;
  for (level::IGoalCounter* c : ld->GetTargetsByAction(level::CollectingTypes::ReachBottom))
    if (c && !c->IsTotalTargetReached()) out.push_back(c);
  return out;
}

bool ShowsGoalPicture(SquareItem* it, const level::IGoalCounter& c) {
  const engine::Sprite* s = it ? it->GetSprite() : nullptr;
  return s && std::find(c.extraObjects.begin(), c.extraObjects.end(), s) != c.extraObjects.end();
}

// Ingredients of a goal on the field (not being destroyed) or flying to its goal counter.
int IngredientsPresent(const IFieldBoard* f, const level::IGoalCounter& c) {
  int n = 0;
  // Every item on the field once, leaving out those being destroyed.
  std::vector<const SquareItem*> seen;
  if (f)
    for (Square* sq : f->GetSquares()) {
      SquareItem* it = ItemOn(sq);
      if (!it || it->IsDestroying() || std::find(seen.begin(), seen.end(), it) != seen.end())
        continue;
      seen.push_back(it);
      if (ShowsGoalPicture(it, c)) ++n;
    }
  if (const level::LevelState* lm = level::LevelState::THIS)
    for (const auto& ref : lm->animateItems) {
      const AnimateItems* a = ref.get();
      const auto* r = a ? FirstInChildren<SpriteRenderer>(a->gameObject()) : nullptr;
      if (r && r->sprite &&
          std::find(c.extraObjects.begin(), c.extraObjects.end(), r->sprite) !=
              c.extraObjects.end())
        ++n;
    }
  return n;
}

std::string LastPart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A pooled object by tag; when the scene has no pool at all (a field built on its own by a tool
// or a test), an instance of the item template of that name instead.
SceneObject* TakeObject(engine::World* w, std::string_view tag, const engine::Object* activatedBy) {
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get())
    return pool->GetPooledObject(tag, activatedBy, true, false);
  if (!w) return nullptr;
  SceneObject* templ = engine::Resources::LoadTemplate("Items/" + std::string(tag));
  return templ ? w->Instantiate(templ) : nullptr;
}

}  // namespace

int Square::GetMatchColorAround(int col) const {
  auto colourOf = [](const Square* s) {
    const SquareItem* it = ItemOn(s);
    return it ? it->color() : -1;
  };
  // Each step respects direction restrictions; the second square is the first one's neighbour.
  const Square* b1 = GetNeighborBottom();
  const Square* t1 = GetNeighborTop();
  const Square* r1 = GetNeighborRight();
  const Square* l1 = GetNeighborLeft();
  const Square* b2 = b1 ? b1->GetNeighborBottom() : nullptr;
  const Square* t2 = t1 ? t1->GetNeighborTop() : nullptr;
  const Square* r2 = r1 ? r1->GetNeighborRight() : nullptr;
  const Square* l2 = l1 ? l1->GetNeighborLeft() : nullptr;
  int m = 0;
  if (colourOf(b1) == col) ++m;
  if (colourOf(b2) == col) ++m;
  if (colourOf(t1) == col) m = 1;
  if (colourOf(t2) == col) ++m;
  if (colourOf(r1) == col) m = 1;
  if (colourOf(r2) == col) ++m;
  if (colourOf(l1) == col) m = 1;
  if (colourOf(l2) == col) ++m;
  return m;
}

items::Item* Square::GenItem(bool falling, level::ItemsTypes itemType, int color,
                             const level::ItemForEditor* squareBlockItem, bool noAnim) {
  SquareItem* it = MakeItem(falling, itemType, color, squareBlockItem, noAnim);
  return it ? it->GetItem() : nullptr;
}

SquareItem* Square::MakeItem(bool falling, level::ItemsTypes itemType, int color,
                             const level::ItemForEditor* squareBlockItem, bool noAnim) {
  if (IsNone() && !CanGoInto()) return nullptr;
  engine::World* w = gameObject() ? gameObject()->world() : nullptr;
  IFieldBoard* f = BoardOf(field);
  level::LevelData* ld = CurrentLevelData();
  const system::DebugSettings* dbg = Debug();
  SceneObject* obj = nullptr;
  if (itemType == level::ItemsTypes::NONE) {
    // Random ingredients come with the first fill, or — when the designer placed them on the
    // field — with the refills.
    if (ld && ld->IsTargetByActionExist(level::CollectingTypes::ReachBottom) && !IsObstacle() &&
        f && falling == f->IngredientsPlacedByEditor() &&
        !(ld->generateIngredientOnlyFromSpawner && ld->SpawnerExits))
      obj = GetIngredientItem();
    if (!obj) obj = TakeObject(w, "Item", this);
    if (obj && dbg && dbg->FallingLog) engine::Log::Debug("Falling", obj->name + " type by NONE");
  } else {
    obj = TakeObject(w, level::EnumName(itemType), this);
    if (obj && !noAnim)
      if (auto* a = obj->GetComponent<engine::Animator>()) a->SetTrigger("bonus_appear");
  }
  if (!obj) {
    if (squareBlockItem && !squareBlockItem->Item.empty())
      obj = TakeObject(w, LastPart(squareBlockItem->Item), nullptr);
    else if (itemType == level::ItemsTypes::INGREDIENT && ld && ld->SpawnerExits)
      obj =
          TakeObject(w,
                     CurrentIngredientType == level::IngredientType::ingredient_01 ? "Ingredient1"
                                                                                   : "Ingredient2",
                     this);
  }
  SquareItem* it = obj ? obj->GetComponent<SquareItem>() : nullptr;
  if (!it) {
    engine::Log::Error("Items",
                       "there is no " + std::string(level::EnumName(itemType)) + " in pool ");
    return nullptr;
  }

  obj->transform().localScale = {0.42f, 0.42f, 1};
  if (SpriteRenderer* main = it->GetSpriteRenderer()) main->transform().localScale = {1, 1, 1};
  // A goal that counts objects by their picture marks every item that shows it.
  if (ld) {
    SpriteRenderer* main = it->GetSpriteRenderer();
    const engine::Sprite* shown = main ? main->sprite : nullptr;
    for (level::IGoalCounter* c : ld->GetTargetCounters()) {
      if (!c || (c->collectingAction != level::CollectingTypes::Destroy &&
                 c->collectingAction != level::CollectingTypes::ReachBottom))
        continue;
      if (c->extraObject == shown && !obj->GetComponent<targets::TargetComponent>()) {
        obj->AddComponent<targets::TargetComponent>();
        break;
      }
    }
  }
  it->PlaceOn(this, field);
  it->CheckPlusFive();
  if (color < 0)
    it->GenColorOrDefault(colorGenerator);
  else
    it->SetColor(color);
  it->SetNeedFall(falling);
  Vec3 p = transform().position();
  if (!falling) obj->transform().SetPosition({p.x, p.y, p.z - 0.2f});
  const level::GameState state = level::LevelState::GetGameStatus();
  const bool inPlay = state == level::GameState::Playing || state == level::GameState::Tutorial;
  if (!(inPlay && IsHaveFallingItemsAbove())) SetItem(it);
  if (falling) {
    // One square before this one, against the flow: the item falls in from there.
    Vec2 back = GetReverseDirection();
    float h = f ? f->SquareHeight() : 1.2f;
    obj->transform().SetPosition({p.x + back.x * h, p.y + back.y * h, p.z - 0.2f});
  }
  it->SetJustCreatedItem(falling);
  if (dbg && dbg->DestroyLog) {
    Vec3 q = obj->transform().position();
    engine::Log::Debug("Destroying", gameObject()->name + " gen item " + obj->name + " color " +
                                         std::to_string(it->color()) + " pos (" +
                                         std::to_string(q.x) + ", " + std::to_string(q.y) + ")");
  }
  it->SetNeedFall(falling);
  // A resting item has no way to go; only a falling one starts along its path.
  if (falling) it->StartFallingTo(it->GenerateWaypoints(this), true, nullptr);
  return it;
}

engine::Task Square::CheckNullItem() {
  ++refillRequests;
  // Refills come from the scene's object pool; a field on its own (a tool's, a test's) stays as
  // it is, as its first fill did.
  if (!pool::ObjectPooler::Instance) co_return;
  while (gameObject()) {
    if (ItemOn(this)) co_return;
    if (isEnterPoint) {
      level::LevelData* ld = CurrentLevelData();
      const level::Spawners first = SpawnerType.SpawnersType;
      const level::Spawners second = SpawnerType.SpawnersType_2;
      if (!isSpawnerPoint || (ld && ld->IsTotalTargetReached())) {
        GenItem(true);
      } else if (first == level::Spawners::Ingredient || second == level::Spawners::Ingredient) {
        const level::IngredientSpawner& s = first == level::Spawners::Ingredient
                                                ? SpawnerType.IngredentSpawner_01
                                                : SpawnerType.IngredentSpawner_02;
        // Every other refill generates; the one between only clears the flag.
        if (s.Ingredient_02 && !s.Ingredient_01) {
          CurrentIngredientType = level::IngredientType::ingredient_02;
          if (!SpawnOneByOne) GenIngredientOneByOne(level::IngredientType::ingredient_02);
          SpawnOneByOne = !SpawnOneByOne;
        } else if (s.Ingredient_01 && !s.Ingredient_02) {
          CurrentIngredientType = level::IngredientType::ingredient_01;
          if (!SpawnOneByOne) GenIngredientOneByOne(level::IngredientType::ingredient_01);
          SpawnOneByOne = !SpawnOneByOne;
        } else if (s.Ingredient_01 && s.Ingredient_02) {
          if (!SpawnOneByOne) GenIngredientOneByOne();
          SpawnOneByOne = !SpawnOneByOne;
        }
      } else {
        level::Spawners k = getSpawnersProbability(SpawnerType);
        if (k == level::Spawners::None) {
          GenItem(true);
        } else {
          if (spawner::Disperser* d = Spawner.get()) d->Animate();
          GenItem(true, SpawnedKind(k), -1, nullptr, k != level::Spawners::SpiralBlock);
        }
      }
    } else if (IsHaveDestroybleObstacle()) {
      co_return;
    }
    co_await engine::EndOfFrame{};
  }
}

level::ItemsTypes Square::SpawnedKind(level::Spawners k) {
  switch (k) {
    case level::Spawners::SpiralBlock:
      return level::ItemsTypes::SPIRAL;
    case level::Spawners::TimeBomb:
      return level::ItemsTypes::TimeBomb;
    case level::Spawners::Ingredient:
      return level::ItemsTypes::INGREDIENT;
    case level::Spawners::HORIZONTAL_STRIPED:
      return level::ItemsTypes::HORIZONTAL_STRIPED;
    case level::Spawners::VERTICAL_STRIPED:
      return level::ItemsTypes::VERTICAL_STRIPED;
    case level::Spawners::MARMALADE:
      return level::ItemsTypes::MARMALADE;
    case level::Spawners::MULTICOLOR:
      return level::ItemsTypes::MULTICOLOR;
    case level::Spawners::None:
      break;
  }
  return level::ItemsTypes::NONE;
}

level::Spawners Square::getSpawnersProbability(const level::SingleSpawn& singleSpawn) {
  // The first chance is moved off its value by a hair (up from 0, down otherwise), so a first
  // kind set at 0 still comes about once in ten thousand draws.
  const float k1 = singleSpawn.SpawnPersentage == 0 ? singleSpawn.SpawnPersentage + 0.0001f
                                                    : singleSpawn.SpawnPersentage - 0.0001f;
  const float k2 = singleSpawn.SpawnPersentage_2;
  const int kinds = (singleSpawn.SpawnersType != level::Spawners::None ? 1 : 0) +
                    (singleSpawn.SpawnersType_2 != level::Spawners::None ? 1 : 0);
  const float r = engine::Random::Shared().Range(0.0f, 1.0f);
  level::Spawners result = level::Spawners::None;
  if (r < k2)
    result = singleSpawn.SpawnersType_2;
  else if (r < k1 + k2)
    result = singleSpawn.SpawnersType;
  if (kinds == 2) {
    if (result == Prev)
      result = level::Spawners::None;
    else
      Prev = result;
  }
  return result;
}

SceneObject* Square::GetIngredientItem() {
  level::LevelData* ld = CurrentLevelData();
  std::vector<level::IGoalCounter*> goals = OpenIngredientGoals(ld);
  if (goals.empty()) return nullptr;
  engine::Random& rnd = engine::Random::Shared();
  level::IGoalCounter* c = goals[static_cast<size_t>(rnd.Range(0, static_cast<int>(goals.size())))];
  const int need = c->count;
  const int present = IngredientsPresent(BoardOf(field), *c);
  int cap = 0;
  if (SceneObject* templ =
          c->HasTemplate() ? engine::Resources::LoadTemplate(c->targetTemplate) : nullptr)
    if (const SquareItem* ti = templ->GetComponent<SquareItem>()) cap = ti->SpawnCap();
  if (present >= cap || need - present < 1 || orderInSequence == 0) return nullptr;
  // The fewer moves (or seconds) are left, the likelier an ingredient comes.
  const int third = ld->limit / 3;
  const int draw = third > 0 ? rnd.Range(0, third) : 0;
  if (draw != 0) return nullptr;
  SceneObject* obj =
      TakeObject(gameObject() ? gameObject()->world() : nullptr, c->TemplateName(), this);
  if (!obj) return nullptr;
  if (auto* r = obj->GetComponentInChildren<SpriteRenderer>()) r->SetSprite(c->extraObject);
  return obj;
}

items::Item* Square::GenIngredientOneByOne(level::IngredientType ingredientType) {
  level::LevelData* ld = CurrentLevelData();
  std::vector<level::IGoalCounter*> goals = OpenIngredientGoals(ld);
  if (goals.empty()) return GenItem(true);
  const std::string_view wanted = level::EnumName(ingredientType);
  level::IGoalCounter* c = nullptr;
  for (level::IGoalCounter* g : goals)
    if (SpriteName(g->extraObject) == wanted) {
      c = g;
      break;
    }
  const int need = c ? c->count : 0;
  if (c && IngredientsPresent(BoardOf(field), *c) == 0 && orderInSequence != 0 && need >= 1) {
    SquareItem* it = MakeItem(true, level::ItemsTypes::INGREDIENT, -1, nullptr, false);
    // It shows its goal's picture, as a random ingredient does: the goal knows its ingredients
    // by their picture, and so does the check above.
    if (it)
      if (auto* r = it->gameObject()->GetComponentInChildren<SpriteRenderer>())
        r->SetSprite(c->extraObject);
    return it ? it->GetItem() : nullptr;
  }
  return GenItem(true);
}

items::Item* Square::GenIngredientOneByOne() {
  std::vector<level::IGoalCounter*> goals = OpenIngredientGoals(CurrentLevelData());
  if (goals.empty()) return GenItem(true);
  level::IGoalCounter* c =
      goals[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(goals.size())))];
  CurrentIngredientType =
      SpriteName(c->extraObject) == level::EnumName(level::IngredientType::ingredient_02)
          ? level::IngredientType::ingredient_02
          : level::IngredientType::ingredient_01;
  return GenIngredientOneByOne(CurrentIngredientType);
}

// --- matches ---

namespace {

// One step of the region search from `square` for colour `c`: its item joins `order` (and
// `counted`) when it is of that colour, combinable and resting, then its neighbours are tried.
void FindRegion(Square* square, int c, std::vector<items::Item*>& order,
                std::set<const items::Item*>& counted) {
  SquareItem* it = ItemOn(square);
  if (!it) return;
  items::Item* item = it->GetItem();
  if (it->IsDestroying() || it->IsFalling() || it->color() != c || counted.count(item)) return;
  if (it->Kind() == level::ItemsTypes::MULTICOLOR || it->Kind() == level::ItemsTypes::INGREDIENT)
    return;
  if (!it->CanCombine()) return;
  level::LevelState* lm = level::LevelState::THIS;
  if (lm && lm->onlyFalling && !it->IsJustCreated()) return;
  counted.insert(item);
  order.push_back(item);
  FindRegion(square->GetNeighborTop(), c, order, counted);
  FindRegion(square->GetNeighborBottom(), c, order, counted);
  FindRegion(square->GetNeighborLeft(), c, order, counted);
  FindRegion(square->GetNeighborRight(), c, order, counted);
}

}  // namespace

std::vector<items::Item*> Square::FindMatchesAround(level::FindSeparating, int matches) {
  std::vector<items::Item*> region;
  const SquareItem* it = ItemOn(this);
  if (!it || !it->CanCombine()) return region;
  std::set<const items::Item*> counted;
  FindRegion(this, it->color(), region, counted);
  if (IFieldBoard* f = BoardOf(field))
    for (items::Item* found : region) f->SearchedItems().insert(found);
  if (static_cast<int>(region.size()) < matches) region.clear();
  return region;
}

void Square::FindMoreMatches(int spr_COLOR, std::vector<items::Item*>& countedSquares,
                             std::set<const items::Item*>& counted, level::FindSeparating) {
  FindRegion(this, spr_COLOR, countedSquares, counted);
}

}  // namespace gumdrop::blocks
