#include "blocks/Square.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "blocks/AnimateItems.h"
#include "blocks/LayeredBlock.h"
#include "blocks/SquareGoalReports.h"
#include "blocks/TeleportDirector.h"
#include "core/LevelManager.h"
#include "core/SoundBase.h"
#include "field/FieldBoard.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/ColorGenerator.h"
#include "items/Item.h"
#include "items/ItemKind.h"
#include "items/ScorePopup.h"
#include "level/LevelData.h"
#include "matching/CombineManager.h"
#include "pool/ObjectPooler.h"
#include "system/DebugSettings.h"
#include "targets/TargetComponent.h"
#include "targets/TargetCounter.h"

namespace gumdrop::blocks {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using level::SquareTypes;

namespace {

const system::DebugSettings* Debug() {
  core::LevelManager* lm = core::LevelManager::THIS;
  return lm ? lm->debugSettings() : nullptr;
}

// The sprite renderer that draws a square or layer itself: on its own object, or on a child
// that is a plain picture (the layers of a cell are children too, and carry a Square).
SpriteRenderer* OwnRenderer(const Square* s) {
  if (!s || !s->gameObject()) return nullptr;
  if (auto* r = s->gameObject()->GetComponent<SpriteRenderer>()) return r;
  for (engine::Transform* ch : s->gameObject()->transform().children()) {
    SceneObject* o = ch->gameObject();
    if (o->destroyed() || o->GetComponent<Square>()) continue;
    if (auto* r = o->GetComponent<SpriteRenderer>()) return r;
  }
  return nullptr;
}

std::string SpriteName(const engine::Sprite* s) {
  if (!s) return {};
  size_t slash = s->path.find_last_of('/');
  return slash == std::string::npos ? s->path : s->path.substr(slash + 1);
}

bool IsStackable(SquareTypes t) { return t != SquareTypes::NONE && t != SquareTypes::EmptySquare; }

// Reads a resource path field, refusing paths that could leave the data folder. The path is
// loaded when first needed; one that leads to no file is reported now, where the template is
// read (and by the asset checker), rather than when a field is built.
void ReadPath(const engine::JsonReader& r, const char* key, std::string& out, bool sprite) {
  std::string p;
  if (!r.Has(key) || !r.Get(key, p)) return;
  if (engine::Status st = engine::Resources::CheckPath(p); !st) {
    r.ErrorAt(key, st.error());
    return;
  }
  out = p;
  bool found = sprite ? static_cast<bool>(engine::Resources::Locate(p, {".svg", ".png"}))
                      : static_cast<bool>(engine::Resources::Locate(p, {".json"}));
  if (!found)
    engine::Log::Error("Resources", std::string(key) + ": \"" + p + "\" names no " +
                                        (sprite ? "sprite" : "object template") + " in the data folder");
}

}  // namespace

// --- authored fields ---

bool Square::Load(const nlohmann::json& json, engine::TemplateLoadContext&, std::string& error) {
  std::vector<std::string> errors;
  engine::JsonReader r(json, "", &errors);
  if (!r.ExpectObject()) {
    error = "expected an object";
    return false;
  }
  // "type" names the component class in a template, so the block kind is stored as "kind".
  r.GetEnum("kind", type, [](int32_t v) { return level::EnumIsValid<SquareTypes>(v); });
  r.Get("score", score);
  r.Get("canMoveIn", canMoveIn);
  r.Get("canMoveOut", canMoveOut);
  r.Get("undestroyable", undestroyable);
  r.Get("cannotBeDestroy", cannotBeDestroy);
  r.Get("aboveItem", aboveItem);
  r.Get("direction", direction);
  if (r.Has("sizeInSquares")) {
    engine::JsonReader s = r.Child("sizeInSquares");
    int32_t w = 0, h = 0;
    if (!s.IsArray() || s.Size() != 2 || !s.Element(0).As(w) || !s.Element(1).As(h))
      r.ErrorAt("sizeInSquares", "expected [columns, rows]");
    else if (w < 1 || h < 1 || w > 9 || h > 9)
      r.ErrorAt("sizeInSquares", "each side must be 1 to 9 cells");
    else
      sizeInSquares = {w, h};
  }
  ReadPath(r, "mask", mask, false);
  ReadPath(r, "teleportEffect", teleportEffect, false);
  ReadPath(r, "separatorSprite", separatorSprite, true);
  ReadPath(r, "borderSprite", borderSprite, true);
  ReadPath(r, "arrowTemplate", arrowTemplate, false);
  if (errors.empty()) return true;
  error.clear();
  for (const std::string& e : errors) {
    if (!error.empty()) error += "; ";
    error += e.rfind(": ", 0) == 0 ? e.substr(2) : e;
  }
  return false;
}

// --- layer and movement queries ---

Square* Square::GetSubSquare() {
  for (auto it = subSquares.rbegin(); it != subSquares.rend(); ++it)
    if (Square* s = it->get()) return s;
  return this;
}

const Square* Square::GetSubSquare() const { return const_cast<Square*>(this)->GetSubSquare(); }

Square* Square::GetDeepestSubSquareAboveItem() const {
  for (const auto& s : subSquares)
    if (s) return s.get();
  return nullptr;
}

bool Square::CanGoInto() const {
  const Square* top = GetSubSquare();
  return top->canMoveIn && !top->undestroyable;
}

bool Square::CanGoOut() const {
  const Square* top = GetSubSquare();
  return top->canMoveOut && !top->undestroyable;
}

bool Square::IsObstacle() const { return !CanGoInto() || !CanGoOut() || IsUndestroyable(); }

bool Square::IsFree() const { return !IsNone() && !IsObstacle(); }

bool Square::IsUndestroyable() const { return GetSubSquare()->undestroyable; }

bool Square::IsHaveDestroybleObstacle() const {
  const Square* top = GetSubSquare();
  return !top->undestroyable && !top->canMoveIn;
}

bool Square::IsAvailable() const { return !IsNone() && !IsUndestroyable(); }

bool Square::IsTypeExist(SquareTypes t) const {
  return std::any_of(subSquares.begin(), subSquares.end(),
                     [t](const auto& s) { return s && s->type == t; });
}

const engine::Sprite* Square::GetSprite() {
  subSquares.erase(std::remove_if(subSquares.begin(), subSquares.end(),
                                  [](const auto& s) { return !s; }),
                   subSquares.end());
  SpriteRenderer* r = GetSpriteRenderer();
  return r ? r->sprite : nullptr;
}

SpriteRenderer* Square::GetSpriteRenderer() const { return OwnRenderer(GetSubSquare()); }

std::vector<SpriteRenderer*> Square::GetSpriteRenderers() const {
  if (!gameObject()) return {};
  return gameObject()->GetComponentsInChildren<SpriteRenderer>(false);
}

field::FieldBoard* Square::GetField() const {
  return field.get();
}
SceneObject* Square::GetMarmaladeTarget() const { return marmaladeTarget.get(); }
void Square::SetMarmaladeTarget(SceneObject* target) { marmaladeTarget = target; }
items::Item* Square::GetItem() const { return item.get(); }

// --- neighbours ---

bool Square::SameDirection(Vec2 a, Vec2 b) { return (a - b).SqrLength() < 1e-10f; }

bool Square::IsDirectionRestricted(Vec2 dir) const {
  return std::any_of(directionRestriction.begin(), directionRestriction.end(),
                     [dir](Vec2 v) { return SameDirection(v, dir); });
}

Square* Square::Neighbor(int dc, int dr, Vec2 restriction, bool considerRestrictions,
                         bool safe) const {
  if (considerRestrictions && IsDirectionRestricted(restriction)) return nullptr;
  field::FieldBoard* f = field.get();
  return f ? f->GetSquare(col + dc, row + dr, safe) : nullptr;
}

Square* Square::GetNeighborBottom(bool c, bool safe) const { return Neighbor(0, 1, Vec2::Down(), c, safe); }
Square* Square::GetNeighborTop(bool c, bool safe) const { return Neighbor(0, -1, Vec2::Up(), c, safe); }
Square* Square::GetNeighborLeft(bool c, bool safe) const { return Neighbor(-1, 0, Vec2::Left(), c, safe); }
Square* Square::GetNeighborRight(bool c, bool safe) const { return Neighbor(1, 0, Vec2::Right(), c, safe); }

std::vector<Square*> Square::GetAllNeghborsCross() const {
  std::vector<Square*> out;
  for (Square* n : {GetNeighborBottom(), GetNeighborTop(), GetNeighborLeft(), GetNeighborRight()})
    if (n && !n->IsNone()) out.push_back(n);
  return out;
}

std::vector<Square*> Square::GetVerticalNeghbors() const {
  std::vector<Square*> out;
  for (Square* n : {GetNeighborBottom(), GetNeighborTop()})
    if (n) out.push_back(n);
  return out;
}

Vec2 Square::GetReverseDirection() const {
  if (SameDirection(direction, Vec2::Down())) return Vec2::Up();
  if (SameDirection(direction, Vec2::Up())) return Vec2::Down();
  if (SameDirection(direction, Vec2::Left())) return Vec2::Right();
  if (SameDirection(direction, Vec2::Right())) return Vec2::Left();
  return Vec2::Up();
}

Square* Square::GetNextSquare(bool safe) const {
  if (teleportDestination) return teleportDestination.get();
  if (SameDirection(direction, Vec2::Down())) return GetNeighborBottom(true, safe);
  if (SameDirection(direction, Vec2::Up())) return GetNeighborTop(true, safe);
  if (SameDirection(direction, Vec2::Left())) return GetNeighborLeft(true, safe);
  if (SameDirection(direction, Vec2::Right())) return GetNeighborRight(true, safe);
  return nullptr;
}

Square* Square::GetPreviousSquare(bool safe) const {
  if (teleportOrigin) return teleportOrigin.get();
  if (Square* n = GetNeighborBottom(true, safe); n && n != this && SameDirection(n->direction, Vec2::Up()))
    return n;
  if (Square* n = GetNeighborTop(true, safe); n && n != this && SameDirection(n->direction, Vec2::Down()))
    return n;
  if (Square* n = GetNeighborLeft(true, safe); n && n != this && SameDirection(n->direction, Vec2::Right()))
    return n;
  if (Square* n = GetNeighborRight(true, safe); n && n != this && SameDirection(n->direction, Vec2::Left()))
    return n;
  return nullptr;
}

void Square::GetGroupsSquare(std::vector<std::vector<Square*>>& groups, std::vector<Square*>* group,
                             bool forPair) {
  auto grouped = [&](const Square* s) {
    if (group && std::find(group->begin(), group->end(), s) != group->end()) return true;
    for (const auto& g : groups)
      if (std::find(g.begin(), g.end(), s) != g.end()) return true;
    return false;
  };
  if (IsNone() || grouped(this)) return;
  if (!group) {
    if (forPair) return;
    groups.emplace_back();
    group = &groups.back();
  }
  // Grow the row across the flow: left and right of a vertical flow, above and below a
  // horizontal one, through cells of the same direction.
  bool vertical = std::fabs(direction.y) >= std::fabs(direction.x);
  std::vector<Square*> open{this};
  group->push_back(this);
  while (!open.empty()) {
    Square* s = open.back();
    open.pop_back();
    Square* a = vertical ? s->GetNeighborLeft() : s->GetNeighborTop();
    Square* b = vertical ? s->GetNeighborRight() : s->GetNeighborBottom();
    for (Square* n : {a, b})
      if (n && !n->IsNone() && SameDirection(n->direction, direction) && !grouped(n)) {
        group->push_back(n);
        open.push_back(n);
      }
  }
}

// --- item link ---

void Square::SetItem(items::Item* value) {
  const system::DebugSettings* dbg = Debug();
  if (dbg && dbg->FallingLog) {
    if (value)
      engine::Log::Debug("Falling", value->gameObject()->name + " set square " + gameObject()->name);
    else if (item)
      engine::Log::Debug("Falling",
                         item->gameObject()->name + " set square " + gameObject()->name + " empty ");
  }
  item = value;
  if (value) ApplyItemOrder();
  if (!item && gameObject() && gameObject()->activeInHierarchy() && isEnterPoint &&
      core::LevelManager::GetGameStatus() != level::GameState::RegenLevel)
    StartTask(CheckNullItem());
}

void Square::ApplyItemOrder() {
  // Layers marked aboveItem are drawn over the item, the item over the cell and its other layers.
  if (items::Item* it = item.get(); it && it->gameObject())
    for (SpriteRenderer* r : it->gameObject()->GetComponentsInChildren<SpriteRenderer>())
      r->sortingOrder = std::max(r->sortingOrder, kItemOrder);
  for (const auto& l : subSquares)
    if (l && l->aboveItem)
      for (SpriteRenderer* r : l->gameObject()->GetComponentsInChildren<SpriteRenderer>())
        r->sortingOrder = std::max(r->sortingOrder, kAboveItemOrder);
}

// --- item generation ---

namespace {

// The open goals about bringing ingredients down.
std::vector<targets::TargetCounter*> OpenIngredientGoals(level::LevelData* ld) {
  std::vector<targets::TargetCounter*> out;
  if (!ld) return out;
  for (targets::TargetCounter* c : ld->GetTargetsByAction(level::CollectingTypes::ReachBottom))
    if (c && !c->IsTotalTargetReached()) out.push_back(c);
  return out;
}

bool ShowsGoalPicture(items::Item* it, const targets::TargetCounter& c) {
  const engine::Sprite* s = it ? it->GetSprite() : nullptr;
  return s && std::find(c.extraObjects.begin(), c.extraObjects.end(), s) != c.extraObjects.end();
}

// Ingredients of a goal on the field (not being destroyed) or flying to its goal counter.
int IngredientsPresent(const field::FieldBoard* f, const targets::TargetCounter& c) {
  int n = 0;
  if (f)
    for (items::Item* it : f->GetItems(false, {}, true))
      if (ShowsGoalPicture(it, c)) ++n;
  if (const core::LevelManager* lm = core::LevelManager::THIS)
    for (const auto& ref : lm->animateItems) {
      const AnimateItems* a = ref.get();
      const auto* r = a ? a->gameObject()->GetComponentInChildren<SpriteRenderer>() : nullptr;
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
    const items::Item* it = s ? s->item.get() : nullptr;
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
  if (IsNone() && !CanGoInto()) return nullptr;
  engine::World* w = gameObject() ? gameObject()->world() : nullptr;
  field::FieldBoard* f = field.get();
  level::LevelData* ld = CurrentLevelData();
  const system::DebugSettings* dbg = Debug();
  SceneObject* obj = nullptr;
  if (itemType == level::ItemsTypes::NONE) {
    // Random ingredients come with the first fill, or — when the designer placed them on the
    // field — with the refills.
    if (ld && ld->IsTargetByActionExist(level::CollectingTypes::ReachBottom) && !IsObstacle() &&
        f && falling == f->IngredientsByEditor &&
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
  items::Item* it = obj ? obj->GetComponent<items::Item>() : nullptr;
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
    for (targets::TargetCounter* c : ld->GetTargetCounters()) {
      if (!c || (c->collectingAction != level::CollectingTypes::Destroy &&
                 c->collectingAction != level::CollectingTypes::ReachBottom))
        continue;
      if (c->extraObject == shown && !obj->GetComponent<targets::TargetComponent>()) {
        obj->AddComponent<targets::TargetComponent>();
        break;
      }
    }
  }
  it->square = this;
  it->field = f;
  it->CheckPlusFive();
  if (color < 0)
    it->GenColor(colorGenerator ? colorGenerator : &items::ColorGenerator::Default());
  else
    it->SetColor(color);
  it->needFall = falling;
  Vec3 p = transform().position();
  if (!falling) obj->transform().SetPosition({p.x, p.y, p.z - 0.2f});
  const level::GameState state = core::LevelManager::GetGameStatus();
  const bool inPlay = state == level::GameState::Playing || state == level::GameState::Tutorial;
  if (!(inPlay && IsHaveFallingItemsAbove())) SetItem(it);
  if (falling) {
    // One square before this one, against the flow: the item falls in from there.
    Vec2 back = GetReverseDirection();
    float h = f ? f->squareHeight : 1.2f;
    obj->transform().SetPosition({p.x + back.x * h, p.y + back.y * h, p.z - 0.2f});
  }
  it->SetJustCreatedItem(falling);
  if (dbg && dbg->DestroyLog) {
    Vec3 q = obj->transform().position();
    engine::Log::Debug("Destroying", gameObject()->name + " gen item " + obj->name + " color " +
                                         std::to_string(it->color()) + " pos (" +
                                         std::to_string(q.x) + ", " + std::to_string(q.y) + ")");
  }
  it->needFall = falling;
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
    if (item) co_return;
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
  std::vector<targets::TargetCounter*> goals = OpenIngredientGoals(ld);
  if (goals.empty()) return nullptr;
  engine::Random& rnd = engine::Random::Shared();
  targets::TargetCounter* c =
      goals[static_cast<size_t>(rnd.Range(0, static_cast<int>(goals.size())))];
  const int need = c->count;
  const int present = IngredientsPresent(field.get(), *c);
  int cap = 0;
  if (SceneObject* templ =
          c->HasTemplate() ? engine::Resources::LoadTemplate(c->targetTemplate) : nullptr)
    if (const items::Item* ti = templ->GetComponent<items::Item>(); ti && ti->SpawnAmount)
      cap = ti->SpawnAmount->SpawnAmount;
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
  std::vector<targets::TargetCounter*> goals = OpenIngredientGoals(ld);
  if (goals.empty()) return GenItem(true);
  const std::string_view wanted = level::EnumName(ingredientType);
  targets::TargetCounter* c = nullptr;
  for (targets::TargetCounter* g : goals)
    if (SpriteName(g->extraObject) == wanted) {
      c = g;
      break;
    }
  const int need = c ? c->count : 0;
  if (c && IngredientsPresent(field.get(), *c) == 0 && orderInSequence != 0 && need >= 1) {
    items::Item* it = GenItem(true, level::ItemsTypes::INGREDIENT);
    // It shows its goal's picture, as a random ingredient does: the goal knows its ingredients
    // by their picture, and so does the check above.
    if (it)
      if (auto* r = it->gameObject()->GetComponentInChildren<SpriteRenderer>())
        r->SetSprite(c->extraObject);
    return it;
  }
  return GenItem(true);
}

items::Item* Square::GenIngredientOneByOne() {
  std::vector<targets::TargetCounter*> goals = OpenIngredientGoals(CurrentLevelData());
  if (goals.empty()) return GenItem(true);
  targets::TargetCounter* c =
      goals[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(goals.size())))];
  CurrentIngredientType =
      SpriteName(c->extraObject) == level::EnumName(level::IngredientType::ingredient_02)
          ? level::IngredientType::ingredient_02
          : level::IngredientType::ingredient_01;
  return GenIngredientOneByOne(CurrentIngredientType);
}

// --- matches ---

std::vector<items::Item*> Square::FindMatchesAround(level::FindSeparating separating, int matches) {
  return matching::FindMatchesAround(*this, separating, matches);
}

void Square::FindMoreMatches(int spr_COLOR, std::vector<items::Item*>& countedSquares,
                             std::set<const items::Item*>& counted, level::FindSeparating) {
  matching::FindMoreMatches(this, spr_COLOR, countedSquares, counted);
}

// --- layer templates ---

std::vector<SceneObject*> Square::GetBlockTemplate(SquareTypes sqType, int layer) {
  std::vector<SceneObject*> out;
  // NONE and EmptySquare have no template file; asking for one would only log a missing file.
  if (!IsStackable(sqType) || level::EnumName(sqType).empty()) return out;
  SceneObject* tpl = engine::Resources::LoadTemplate(level::BlockTemplatePath(sqType));
  if (!tpl) return out;
  if (auto* lb = tpl->GetComponent<LayeredBlock>()) {
    size_t n = layer < 0 ? lb->layers.size()
                         : std::min(lb->layers.size(), static_cast<size_t>(layer) + 1);
    for (size_t i = 0; i < n; ++i)
      if (Square* s = lb->layers[i].get()) out.push_back(s->gameObject());
  }
  if (out.empty()) out.push_back(tpl);
  return out;
}

int Square::GetLayersCount(SquareTypes sqType) {
  if (!IsStackable(sqType)) return 1;
  SceneObject* tpl = engine::Resources::LoadTemplate(level::BlockTemplatePath(sqType));
  auto* lb = tpl ? tpl->GetComponent<LayeredBlock>() : nullptr;
  return lb && !lb->layers.empty() ? static_cast<int>(lb->layers.size()) : 1;
}

level::LevelData* Square::CurrentLevelData() {
  core::LevelManager* lm = core::LevelManager::THIS;
  if (lm && lm->levelData) return lm->levelData.get();
  return level::LevelData::THIS;
}

// --- stacking ---

void Square::SetType(const level::SquareBlocks& sqBlock) {
  if (sqBlock.blocks.empty()) {
    SetType(sqBlock.block, sqBlock.blockLayer, sqBlock.obstacle, sqBlock.obstacleLayer);
    return;
  }
  int run = 0;
  for (size_t i = 0; i < sqBlock.blocks.size(); ++i) {
    const level::SquareTypeLayer& entry = sqBlock.blocks[i];
    SquareTypes k = entry.squareType;
    std::vector<SceneObject*> templates = GetBlockTemplate(k, -1);
    run = (i > 0 && sqBlock.blocks[i - 1].squareType == k) ? run + 1 : 0;
    SceneObject* tpl =
        templates.empty() ? nullptr : templates[std::min(static_cast<size_t>(run), templates.size() - 1)];
    CreateSubblock(k, tpl, static_cast<int>(i), entry);
    if (type == SquareTypes::ChocoSpread) type = SquareTypes::NONE;
  }
}

SceneObject* Square::MakeLayerObject(SceneObject* blockTemplate, SquareTypes kind, Square* owner) {
  engine::World* w = gameObject()->world();
  SceneObject* obj = w->Instantiate(blockTemplate, owner->gameObject());
  obj->SetActive(true);  // a layer look may be stored inactive inside its kind's template
  Square* layer = obj->GetComponent<Square>();
  if (!layer) {
    engine::Log::Error("Blocks", level::BlockTemplatePath(kind) +
                                     ": the layer template has no Square component; no layer made");
    w->Destroy(obj);
    return nullptr;
  }
  layer->mainSquare = owner;
  layer->field = field;
  layer->hashCode = owner->gameObject()->GetInstanceID();
  obj->transform().localScale = {1, 1, 1};
  if (level::LevelData* ld = CurrentLevelData()) ld->SetSquareTarget(obj, kind, blockTemplate);
  return obj;
}

void Square::InsertLayer(Square* owner, Square* layer, SquareTypes kind) {
  if (kind == SquareTypes::JellyBlock)
    owner->subSquares.insert(owner->subSquares.begin(), layer);
  else
    owner->subSquares.emplace_back(layer);
  type = GetSubSquare()->type;
}

namespace {
void SetOrders(SceneObject* obj, int base, bool above) {
  for (SpriteRenderer* r : obj->GetComponentsInChildren<SpriteRenderer>())
    r->sortingOrder = base + r->sortingOrder + (above ? Square::kAboveItemOrder : 0);
}
int CellOrder(const Square* s) {
  SpriteRenderer* r = s->gameObject() ? s->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
  return r ? r->sortingOrder : Square::kCellOrder;
}
}  // namespace

void Square::CreateSubblock(SquareTypes kind, SceneObject* blockTemplate, int index,
                            const level::SquareTypeLayer& layerSquare) {
  if (!blockTemplate || !IsStackable(kind)) return;
  if (kind == SquareTypes::SpiralBlock) {
    GenSpiral();
    return;
  }
  if (layerSquare.anotherSquare) {
    // Part of a big block anchored at another cell: share the anchor's layer object.
    field::FieldBoard* f = field.get();
    Square* anchor = f ? f->GetSquare(layerSquare.originalPos.x, layerSquare.originalPos.y) : nullptr;
    if (!anchor || anchor == this) return;
    for (const auto& l : anchor->subSquares)
      if (l && l->type == layerSquare.squareType) {
        subSquares.emplace_back(l.get());
        return;
      }
    return;
  }
  SceneObject* obj = MakeLayerObject(blockTemplate, kind, this);
  if (!obj) return;
  Square* layer = obj->GetComponent<Square>();
  int w = layer->sizeInSquares.x, h = layer->sizeInSquares.y;
  obj->transform().localRotation = {};
  if (layerSquare.rotate) {
    obj->transform().localRotation = engine::Quat::Euler(0, 0, -90);
    std::swap(w, h);
  }
  obj->transform().localPosition = {static_cast<float>(w - 1) * kCellPitchLocal * 0.5f,
                                    static_cast<float>(h - 1) * -kCellPitchLocal * 0.5f, 0};
  SetOrders(obj, CellOrder(this) + index, layer->aboveItem);
  InsertLayer(this, layer, kind);
  obj->name = std::string(level::EnumName(type));
  undestroyable = layer->undestroyable;
}

void Square::SetType(SquareTypes newType, int sqLayer, SquareTypes obstacleType, int obLayer) {
  if (!mainSquare) mainSquare = this;
  Square* owner = mainSquare.get();
  bool canAdd = type != newType && type != SquareTypes::WireBlock && type != SquareTypes::SolidBlock &&
                !IsTypeExist(newType) && !IsNone() && !GetSubSquare()->undestroyable && sqLayer > 0;
  if (canAdd && IsStackable(newType)) {
    std::vector<SceneObject*> templates = GetBlockTemplate(newType, -1);
    int layers = std::min(sqLayer, level::FieldData::kMaxLayers);
    for (int i = 0; i < layers; ++i) {
      if (static_cast<size_t>(i) >= templates.size()) break;  // the kind has fewer looks
      SceneObject* obj = MakeLayerObject(templates[static_cast<size_t>(i)], newType, owner);
      if (!obj) break;
      obj->transform().localPosition = {0, 0, -0.01f};
      SetOrders(obj, CellOrder(this) + i, obj->GetComponent<Square>()->aboveItem);
      InsertLayer(owner, obj->GetComponent<Square>(), newType);
      if (owner != this) type = owner->GetSubSquare()->type;
    }
  }
  if (obstacleType == SquareTypes::NONE) return;
  if (obstacleType == SquareTypes::SpiralBlock) {
    GenSpiral();
    return;
  }
  CreateObstacle(obstacleType, obLayer);
}

void Square::CreateObstacle(SquareTypes obstacleType, int obLayer) {
  if (obstacleType == SquareTypes::SpiralBlock) {
    GenSpiral();
    return;
  }
  if (!IsStackable(obstacleType)) return;
  std::vector<SceneObject*> templates = GetBlockTemplate(obstacleType, -1);
  int layers = std::min(obLayer, level::FieldData::kMaxLayers);
  for (int i = 0; i < layers; ++i) {
    if (static_cast<size_t>(i) >= templates.size()) break;
    SceneObject* obj = MakeLayerObject(templates[static_cast<size_t>(i)], obstacleType, this);
    if (!obj) break;
    Square* layer = obj->GetComponent<Square>();
    obj->transform().localPosition = {0, 0, -0.5f};
    SetOrders(obj, CellOrder(this) + static_cast<int>(subSquares.size()), layer->aboveItem);
    InsertLayer(this, layer, obstacleType);
    undestroyable = layer->undestroyable;
  }
}

void Square::GenSpiral() {
  // When the level has loaded, the spiral stands exactly on its cell.
  engine::Ref<Square> self(this);
  if (spiralToken_) core::LevelManager::OnLevelLoaded.Unsubscribe(spiralToken_);
  spiralToken_ = core::LevelManager::OnLevelLoaded.Subscribe([self] {
    Square* s = self.get();
    if (s && s->item) s->item->transform().SetPosition(s->transform().position());
  });
  GenItem(false, level::ItemsTypes::SPIRAL, -1);
}

// --- hits ---

void Square::DestroyBlock(bool destroyTarget) {
  core::LevelManager* lm = core::LevelManager::THIS;
  // 1. At most one layer per 0.2 s once the level's first resolution pass has begun.
  if (destroyIteration != 0) return;
  destroyIteration = lm ? lm->destLoopIterations : 0;
  if (destroyIteration != 0) {
    engine::Ref<Square> self(this);
    lm->delayedCall(0.2f, [self] {
      if (Square* s = self.get()) s->destroyIteration = 0;
    });
  }
  // 2. Protected cells.
  Square* top = GetSubSquare();
  if (top->undestroyable || cannotBeDestroy) return;
  if (const system::DebugSettings* dbg = Debug(); dbg && dbg->DestroyLog)
    engine::Log::Debug("Destroying", "DestroyBlock  " + std::string(level::EnumName(type)) + " " +
                                         std::to_string(GetInstanceID()));
  // 4. A hit through an open cell also reaches closed neighbours, and items that die by their
  // neighbours.
  if (top->canMoveIn) {
    bool mineDies = item && item->DestroyByNeighbour;
    for (Square* n : GetAllNeghborsCross()) {
      bool closed = !n->GetSubSquare()->canMoveIn;
      bool neighbourDies = n->item && n->item->DestroyByNeighbour;
      if (closed || (neighbourDies && !mineDies)) n->DestroyBlock(false);
    }
  }
  // 5. An item that dies by its neighbours dies here too.
  if (item && item->DestroyByNeighbour) {
    item->DestroyItem(false, true, nullptr, false);
    return;
  }
  // 6. Nothing to remove.
  if (GetSubSquare() == this) {
    CheckBigBlockCleared();
    if (!IsNone() && !IsObstacle() && !item) SetItem(nullptr);
    return;
  }
  // 7.
  top = GetSubSquare();
  if (top->cannotBeDestroy && !destroyTarget) return;
  if (type == SquareTypes::JellyBlock) return;  // jelly leaves only through the goals
  // A big block lies on every cell it covers; breaking it from one opens them all.
  std::vector<engine::Ref<Square>> sharers;
  if (field::FieldBoard* f = field.get())
    for (const auto& ref : f->squaresArray)
      if (Square* s = ref.get(); s && s != this &&
                                 std::any_of(s->subSquares.begin(), s->subSquares.end(),
                                             [top](const auto& l) { return l.get() == top; }))
        sharers.emplace_back(s);
  Square* anchor = top->mainSquare.get();
  if (!ScoreAndRemoveTop(top)) return;
  // 12.
  Square* newTop = GetSubSquare();
  type = newTop == this ? SquareTypes::EmptySquare : newTop->type;
  if (newTop->CanGoInto() && !item) SetItem(nullptr);
  // 13.
  CheckBigBlockCleared();
  if (!IsNone() && !IsObstacle() && !item) SetItem(nullptr);
  // The other cells of a big block: the one that holds it takes the kind of what is left on it
  // (the others never took the block's kind), and each lets items in again.
  for (const auto& ref : sharers) {
    Square* s = ref.get();
    if (!s) continue;
    std::erase_if(s->subSquares, [](const auto& l) { return !l; });
    if (s == anchor)
      s->type = s->GetSubSquare() == s ? SquareTypes::EmptySquare : s->GetSubSquare()->type;
    s->CheckBigBlockCleared();
    if (!s->IsNone() && s->CanGoInto() && !s->item) s->SetItem(nullptr);
  }
}

bool Square::ScoreAndRemoveTop(Square* top) {
  engine::World* w = gameObject()->world();
  int cellHash = gameObject()->GetInstanceID();
  // 8. A layer that is no goal flies off; while its fly-off runs the cell takes no more hits.
  if (!top->gameObject()->GetComponent<targets::TargetComponent>()) {
    core::SoundBase::PlayOneShot("block_destroy");
    if (AnimateItems::IsLinked(cellHash)) return false;
    SpriteRenderer* r = OwnRenderer(top);
    AnimateItems::Launch(*w, r ? r->sprite : nullptr, top->transform().position(),
                         r ? r->transform().lossyScale() : top->transform().lossyScale(), cellHash);
  }
  // 9.
  if (SquareGoalReports::CheckSquare) SquareGoalReports::CheckSquare({top});
  // 10. The pop-up shows the layer's points; the points added are the cell's own (authored
  // equal to what its layers show).
  items::ScorePopup::ShowAt(top->score, transform().position(), 0, this);
  core::LevelManager::Score += score;
  // 11. Layers are not pooled. A big block leaves every cell it covers at once.
  engine::Ref<Square> removed(top);
  subSquares.erase(std::remove_if(subSquares.begin(), subSquares.end(),
                                  [&](const auto& s) { return s == removed || !s; }),
                   subSquares.end());
  w->Destroy(top->gameObject());
  return true;
}

// --- clears ---

void Square::CheckBigBlockCleared() {
  if (GetSubSquare()->isSquareToClear && gameObject()->activeInHierarchy()) StartTask(CheckClearTarget());
}

engine::Task Square::CheckClearTarget() {
  if (core::LevelManager* lm = core::LevelManager::THIS) lm->checkTarget = true;
  co_await engine::Seconds(1.5f);
  if (GetSubSquare()->IsCleared()) {
    level::LevelData* ld = CurrentLevelData();
    std::vector<targets::TargetCounter*> counters =
        ld ? ld->GetTargetsByAction(level::CollectingTypes::Clear) : std::vector<targets::TargetCounter*>{};
    for (targets::TargetCounter* c : counters) {
      if (!c || !c->extraObject || c->extraObject != GetSprite()) continue;
      if (SquareGoalReports::CheckClearTarget) SquareGoalReports::CheckClearTarget(*c, this);
      GetSubSquare()->SetEnabled(false);
      destroyIteration = 0;
      DestroyBlock(true);
    }
  }
  if (core::LevelManager* lm = core::LevelManager::THIS) lm->checkTarget = false;
}

bool Square::IsCleared() const {
  engine::World* w = gameObject() ? gameObject()->world() : nullptr;
  if (!w) return false;
  bool listed = false;
  for (Square* s : w->FindObjectsOfType<Square>(true)) {
    bool lists = std::any_of(s->subSquares.begin(), s->subSquares.end(),
                             [this](const auto& l) { return l.get() == this; });
    if (!lists) continue;
    listed = true;
    if (s->GetSubSquare() != this) return false;
    if (s->item && s->item->currentType == level::ItemsTypes::SPIRAL) return false;
  }
  return listed;
}

// --- fall support ---

void Square::CheckFallOut() {
  core::LevelManager* lm = core::LevelManager::THIS;
  if (lm && lm->StopFall()) return;
  items::Item* it = item.get();
  if (!it || !CanGoOut()) return;
  Vec3 ip = it->transform().position(), sp = transform().position();
  bool atSquare = std::fabs(ip.x - sp.x) < 0.3f && std::fabs(ip.y - sp.y) < 0.3f;
  Square* target = atSquare ? GetNextSquareRecursively(this) : this;
  if (!target || !target->CanGoInto() || target->item) return;
  target->SetItem(it);
  if (Square* old = it->square.get()) {
    old->SetItem(nullptr);
    it->needFall = true;
    it->previousSquare = old;
    it->square = target;
  }
  if (it->justCreatedItem && it->currentType == level::ItemsTypes::NONE) return;
  std::vector<items::Item::Waypoint> path = it->GenerateWaypoints(target);
  if (!it->falling && it->needFall && it->fallingID == 0) {
    if (const system::DebugSettings* dbg = Debug(); dbg && dbg->FallingLog)
      engine::Log::Debug("Falling", it->gameObject()->name + " start fall, target - " + ToString());
    it->falling = true;
    it->StartFallingTo(std::move(path), true, {});
  }
}

Square* Square::GetNextSquareRecursively(const Square* originSquare) {
  Square* current = this;
  field::FieldBoard* f = field.get();
  // A ring of flows (or teleports leading back) has no end; never walk more than the field.
  size_t steps = f ? f->squaresArray.size() + 1 : 64;
  while (steps-- > 0) {
    Square* next = current->nextSquare.get();
    if (!next || next->IsNone() || next->item || !next->CanGoInto()) return current;
    float dr = static_cast<float>(next->row - current->row), dc = static_cast<float>(next->col - current->col);
    bool jump = std::sqrt(dr * dr + dc * dc) >= 2.0f;
    if (jump && originSquare && originSquare->orderInSequence - next->orderInSequence > 1) return current;
    current = next;
  }
  return current;
}

items::Item* Square::GetItemAbove() const {
  if (isEnterPoint) return nullptr;
  std::vector<Square*> above;
  for (const auto& s : sequence)
    if (s && s->orderInSequence > orderInSequence) above.push_back(s.get());
  if (above.empty()) {
    Square* prev = GetPreviousSquare(false);
    return prev ? prev->item.get() : nullptr;
  }
  std::stable_sort(above.begin(), above.end(),
                   [](const Square* a, const Square* b) { return a->orderInSequence < b->orderInSequence; });
  for (Square* s : above) {
    if (s->IsNone() || s->IsObstacle()) return nullptr;
    if (s->item) return s->item.get();
  }
  return nullptr;
}

bool Square::IsItemAbove() const {
  if (isEnterPoint) return false;
  for (const auto& r : sequenceBeforeThisSquare) {
    Square* s = r.get();
    if (!s) continue;
    if (s->IsNone() || s->IsObstacle()) return false;
    if (s->item) return true;
  }
  return false;
}

bool Square::IsHaveItemsAbove() const {
  if (isEnterPoint) return false;
  return std::any_of(sequenceBeforeThisSquare.begin(), sequenceBeforeThisSquare.end(),
                     [](const auto& s) { return s && s->item; });
}

bool Square::IsHaveSolidAbove() const {
  if (isEnterPoint) return false;
  bool ownTopUndestroyable = GetSubSquare()->undestroyable;
  for (const auto& r : sequenceBeforeThisSquare) {
    Square* s = r.get();
    if (!s || s == this) continue;
    const Square* top = s->GetSubSquare();
    if (s->IsNone() || !top->canMoveOut || !top->canMoveIn || ownTopUndestroyable) return true;
  }
  return false;
}

bool Square::IsHaveFallingItemsAbove() const {
  if (isEnterPoint) return false;
  return std::any_of(sequenceBeforeThisSquare.begin(), sequenceBeforeThisSquare.end(),
                     [](const auto& s) { return s && s->item && !s->item->falling && !s->item->needFall; });
}

bool Square::AnyFallingItemsInSeq(int color) const {
  return std::any_of(sequence.begin(), sequence.end(), [color](const auto& s) {
    return s && s->item && s->item->falling && (color < 0 || s->item->color() == color);
  });
}

bool Square::AnyFallingItemsAround(int color) const {
  for (Square* n : GetAllNeghborsCross())
    if (n->AnyFallingItemsInSeq(color)) return true;
  return false;
}

// --- field construction ---

void Square::RestrictSide(Vec2 side) {
  directionRestriction.push_back(side);
  Square* n = nullptr;
  if (SameDirection(side, Vec2::Left())) n = GetNeighborLeft(false);
  if (SameDirection(side, Vec2::Right())) n = GetNeighborRight(false);
  if (SameDirection(side, Vec2::Up())) n = GetNeighborTop(false);
  if (SameDirection(side, Vec2::Down())) n = GetNeighborBottom(false);
  if (n) n->directionRestriction.push_back(-side);
}

SceneObject* Square::AddSideSprite(const std::string& name, const std::string& spritePath, Vec2 side,
                                   int order) {
  SceneObject* obj = gameObject()->world()->CreateObject(name, gameObject());
  // Drawn on the shared edge of the two cells.
  obj->transform().localPosition = {side.x * kCellPitchLocal * 0.5f, side.y * kCellPitchLocal * 0.5f,
                                    -0.05f};
  auto* r = obj->AddComponent<SpriteRenderer>();
  r->spritePath = spritePath;
  r->SetSprite(engine::Resources::LoadSprite(spritePath));
  r->sortingOrder = order;
  return obj;
}

void Square::SetBorderDirection() {
  if (IsNone() || direction.SqrLength() < 1e-10f) return;
  Square* right = GetNeighborRight(false);
  if (right && !right->IsNone() && SameDirection(right->direction, -direction)) {
    AddSideSprite("Border", borderSprite, Vec2::Right(), kBorderOrder);
    RestrictSide(Vec2::Right());
    return;
  }
  Square* bottom = GetNeighborBottom(false);
  if (bottom && !bottom->IsNone() && SameDirection(bottom->direction, -direction)) {
    SceneObject* b = AddSideSprite("Border", borderSprite, Vec2::Down(), kBorderOrder);
    b->transform().localRotation = engine::Quat::Euler(0, 0, 90);
    RestrictSide(Vec2::Down());
  }
}

void Square::SetSeparators() {
  field::FieldBoard* f = field.get();
  const level::SquareBlocks* cell = f ? f->fieldData.GetCell(col, row) : nullptr;
  if (!cell) return;
  for (int i = 0; i < 4; ++i) {
    if (!cell->separatorIndexes[static_cast<size_t>(i)]) continue;
    Vec2 side = level::SquareBlocks::GetSeparatorOffsetSimple(i);
    SceneObject* s = AddSideSprite("Separator", separatorSprite, side, kSeparatorOrder);
    if (level::SquareBlocks::IsSeparatorRotated(i))
      s->transform().localRotation = engine::Quat::Euler(0, 0, 90);
    RestrictSide(side);
  }
}

void Square::SetOutline() {
  if (IsNone() || !border) return;
  struct Side {
    Square* n;
    Vec2 v;
  };
  const Side sides[] = {{GetNeighborLeft(false), Vec2::Left()},
                        {GetNeighborRight(false), Vec2::Right()},
                        {GetNeighborTop(false), Vec2::Up()},
                        {GetNeighborBottom(false), Vec2::Down()}};
  for (const Side& s : sides) {
    if (s.n && !s.n->IsNone()) continue;
    SceneObject* o = gameObject()->world()->Instantiate(border.get(), gameObject());
    o->transform().localPosition = {s.v.x * kCellPitchLocal * 0.5f, s.v.y * kCellPitchLocal * 0.5f, -0.05f};
    // The piece is drawn for the top edge; turn it to face its side.
    float angle = std::atan2(s.v.y, s.v.x) * 180.0f / 3.14159265f - 90.0f;
    o->transform().localRotation = engine::Quat::Euler(0, 0, angle);
  }
}

void Square::SetTeleports() {
  if (teleportDestinationCoord == level::SquareBlocks::kNoLink) return;
  field::FieldBoard* f = field.get();
  Square* dest = f ? f->GetSquare(teleportDestinationCoord.x, teleportDestinationCoord.y) : nullptr;
  if (!dest) {
    engine::Log::Warning("Field", ToString() + ": teleport leads outside the field; ignored");
    return;
  }
  if (dest == this) {
    engine::Log::Warning("Field", ToString() + ": teleport leads to its own square; ignored");
    return;
  }
  teleportDestination = dest;
  dest->teleportOrigin = this;
}

float Square::DirectionAngle() const {
  // Counter-clockwise from down to the flow, 0 to 360 degrees.
  float a = (std::atan2(direction.y, direction.x) - std::atan2(-1.0f, 0.0f)) * 180.0f / 3.14159265f;
  while (a < 0) a += 360.0f;
  while (a >= 360.0f) a -= 360.0f;
  return a;
}

void Square::SetDirection() {
  nextSquare = GetNextSquare(false);
  CreateTeleports();
  CreateSpawner();
}

void Square::CreateTeleports() {
  if (!teleportDestination && !teleportOrigin) return;
  SceneObject* tpl = engine::Resources::LoadTemplate(teleportEffect);
  if (!tpl) return;
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, gameObject());
  obj->transform().localPosition = {0, 0, -0.1f};
  bool enter = teleportDestination && !teleportOrigin;
  obj->transform().localRotation = engine::Quat::Euler(0, 0, DirectionAngle() + (enter ? 0.0f : 180.0f));
  if (auto* td = obj->GetComponent<TeleportDirector>()) {
    td->SetTeleport(enter);
    teleport = td;
  }
}

void Square::CreateSpawner() {
  if (!isSpawnerPoint || Spawner) return;
  SceneObject* tpl = engine::Resources::LoadTemplate(spawnerTemplate);
  if (!tpl) return;
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, gameObject());
  // Where the items come in from, just outside the square.
  Vec2 back = GetReverseDirection();
  obj->transform().localPosition = {back.x * kCellPitchLocal * 0.8f,
                                    back.y * kCellPitchLocal * 0.8f, -0.15f};
  SpawnerObject = obj;
  if (auto* d = obj->GetComponent<spawner::Disperser>()) {
    d->SetSpawnRenderer(SpawnerType);
    d->SetRotation(SpawnerType.rotationType);
    Spawner = d;
  }
}

void Square::SetMask() {
  if (!isEnterPoint && !teleportOrigin) return;
  SceneObject* tpl = engine::Resources::LoadTemplate(mask);
  field::FieldBoard* f = field.get();
  if (!tpl || !f) return;
  // Against the flow, where items come in from.
  Vec2 back = GetReverseDirection();
  float d = f->squareHeight + 3.05f;
  Vec3 p = transform().position();
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, {p.x + back.x * d, p.y + back.y * d, p.z},
                                                       engine::Quat::Euler(0, 0, DirectionAngle()));
  obj->transform().SetParent(&gameObject()->transform(), true);
}

void Square::CreateArrow(bool enterArrow) {
  SceneObject* tpl = engine::Resources::LoadTemplate(arrowTemplate);
  if (!tpl) return;
  SceneObject* obj = gameObject()->world()->Instantiate(tpl, gameObject());
  // An exit arrow stands past the cell's far side. An entry arrow stands before the near side
  // on the field's edge (or next to a hole), and just inside the cell when another square lies
  // there, so that it never sits on that square.
  Vec2 d = direction.SqrLength() < 1e-10f ? Vec2::Down() : direction;
  float off = kCellPitchLocal * 0.75f;
  if (enterArrow) {
    Square* before = field ? field->GetSquare(col - static_cast<int>(std::lround(d.x)),
                                              row + static_cast<int>(std::lround(d.y)))
                           : nullptr;
    off = before && !before->IsNone() ? -kCellPitchLocal * 0.3f : -kCellPitchLocal * 0.75f;
  }
  obj->transform().localPosition = {d.x * off, d.y * off, -0.1f};
  obj->transform().localRotation = engine::Quat::Euler(0, 0, DirectionAngle());
  arrow = obj;
  if (!isEnterPoint && !teleportDestination && !teleportOrigin) bottomRow = true;
}

void Square::FirstFrameSetup() {
  if (firstFrameDone_ || !ownsDecorations_ || !field) return;
  firstFrameDone_ = true;
  gameObject()->name = "Square_" + std::to_string(col) + "_" + std::to_string(row);
  level::LevelData* ld = CurrentLevelData();
  bool reachBottom = ld && ld->IsTargetByActionExist(level::CollectingTypes::ReachBottom);
  bool down = SameDirection(direction, Vec2::Down());
  if ((reachBottom || !down) && enterSquare && !IsNone()) {
    const level::SquareBlocks* cell = field->fieldData.GetCell(col, row);
    bool bottomSeparator = cell && cell->separatorIndexes[level::SquareBlocks::kBottom];
    if (orderInSequence == 0 && !bottomSeparator)
      CreateArrow(isEnterPoint);
    else if (!down && isEnterPoint)
      CreateArrow(true);
  }
  if (ld && ld->IsTargetByActionExist(level::CollectingTypes::Clear)) {
    // The cell by the picture it shows; each layer by its own, so that a goal picture lying
    // under another layer is known once that layer has gone.
    const std::vector<const engine::Sprite*> goals = ld->GetTargetSprites();
    auto showsGoal = [&goals](const engine::Sprite* shown) {
      std::string mine = SpriteName(shown);
      return !mine.empty() && std::any_of(goals.begin(), goals.end(), [&](const engine::Sprite* g) {
        return SpriteName(g) == mine;
      });
    };
    if (showsGoal(GetSprite())) isSquareToClear = true;
    for (const auto& l : subSquares) {
      SpriteRenderer* r = OwnRenderer(l.get());
      if (l && r && showsGoal(r->sprite)) l->isSquareToClear = true;
    }
  }
}

void Square::Start() { FirstFrameSetup(); }

void Square::OnDestroy() {
  // The level-loaded event outlives the field; a gone spiral cell leaves it.
  if (spiralToken_) core::LevelManager::OnLevelLoaded.Unsubscribe(spiralToken_);
  spiralToken_ = 0;
}

std::string Square::ToString() const {
  return "Square_" + std::to_string(col) + "_" + std::to_string(row) + " (" +
         std::string(level::EnumName(type)) + ")";
}

}  // namespace gumdrop::blocks
