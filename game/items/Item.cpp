#include "items/Item.h"
#include "items/ItemParts.h"

#include <algorithm>

#include "blocks/SceneSearch.h"
#include "blocks/Square.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/ColorGenerator.h"
#include "items/IColorableComponent.h"
#include "items/IItemInterface.h"
#include "items/PlusFiveBonus.h"
#include "level/TemplateFields.h"
#include "pool/ObjectPooler.h"
#include "system/SoundBase.h"

namespace gumdrop::items {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec3;
using level::GameState;
using level::ItemsTypes;
using namespace item_parts;

Item::Item() = default;
Item::~Item() = default;

// --- creation, enabling, reset ---

void Item::Awake() {
  colorableComponent = GetComponent<IColorableComponent>();
  anim = GetComponent<engine::Animator>();
  if (engine::Animator* a = anim.get()) animController_ = a->runtimeAnimatorController();
  instanceID = GetInstanceID();
  gameObject()->name =
      "item " + std::string(level::EnumName(currentType)) + std::to_string(instanceID);
  engine::Transform& t = transform();
  itemAnimTransform = t.childCount() > 0 ? t.GetChild(0)->gameObject() : gameObject();
  engine::Transform& a = itemAnimTransform->transform();
  defaultTransformPosition = a.localPosition;
  defaultTransformScale = a.localScale;
  defaultTransformRotation = a.localRotation;
}

void Item::OnEnable() {
  InitItem();
  // The idle flags go after the reset: rebinding the animator puts every parameter back to its
  // default, which would undo them.
  if (engine::Animator* a = anim.get()) {
    if (currentType == ItemsTypes::PACKAGE) a->SetBool("package_idle", true);
    if (currentType == ItemsTypes::INGREDIENT) {
      a->SetBool("ingredient_idle", true);
      a->SetFloat("ingredient_offset", engine::Random::Shared().Range(0.0f, 1.0f));
    }
  }
}

void Item::InitItem() {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  engine::Animator* a = anim.get();
  if (a) {
    a->Rebind();
    a->ResetTrigger("disappear");
  }
  destroyTaskStarted = false;
  // A picture left displaced by an interrupted animation must not be driven by the animator
  // until it is back in place.
  SceneObject* sprite = gameObject()->Find("Sprite");
  const bool displaced = sprite && Vec3::Dot(sprite->transform().localPosition,
                                             sprite->transform().localPosition) >= 1e-10f;
  if (displaced && a) a->SetController(nullptr);
  if (a) a->SetEnabled(false);
  if (transform().childCount() > 0) {
    engine::Transform* child = transform().GetChild(0);
    child->localScale = {1, 1, 1};
    child->localPosition = {0, 0, 0};
  }
  globalExplEffect = false;
  rest_.valid = false;
  if (IsTaskRunning(rareUpdate_)) StopTask(rareUpdate_);
  rareUpdate_ = StartTask(RareUpdate());
  HideSprites(false);
  destroying = false;
  falling = false;
  destroyNext = false;
  tutorialItem = false;
  dragThis = false;
  previousSquare = nullptr;
  fallingID = 0;
  switchDirection = {};
  debugType = currentType;
  ResetAnimTransform();
  if (a) {
    a->SetEnabled(true);
    a->SetController(animController_);
  }
  marmaladeTarget = nullptr;
  combinationID = -1;
  // The bomb that destroyed the candy this object was last time must not make the next candy's
  // conversion look like an explosion's.
  explodedItem = nullptr;
  if (displaced && a) {
    a->SetEnabled(false);
    StartTask(AnimAwake());
  }
}

engine::Task Item::AnimAwake() {
  co_await engine::Seconds(0.1f);
  if (engine::Animator* a = anim.get()) a->SetEnabled(true);
  InitItem();
}

void Item::Start() {
  if (nextType != ItemsTypes::NONE) {
    if (blocks::Square* sq = square.get()) transform().SetPosition(sq->transform().position());
    falling = false;
  }
  xScale = transform().localScale->x;
  yScale = transform().localScale->y;
}

// --- every frame ---

int Item::KeptColor(const engine::ObjectRegistry& registry) {
  KeptColorable& k = keptColorable_;
  const engine::ObjectId id = colorableComponent.Id();
  if (k.registry != registry.serial() || k.invalidations != registry.HandleChanges() ||
      !(k.id == id)) {
    k.registry = registry.serial();
    k.invalidations = registry.HandleChanges();
    k.id = id;
    k.object = colorableComponent.get();
  }
  return k.object ? k.object->color : GetInstanceID();
}

void Item::Update() {
  COLORView = KeptColor(engine::ObjectRegistry::Current());
  if (currentType != ItemsTypes::INGREDIENT && currentType != debugType &&
      nextType == ItemsTypes::NONE) {
    SetNextType(debugType);
    ChangeType(nullptr, true, true);
    DestroyItem(false, true, nullptr, false);
  }
  // Drag: while the player drags this item, its movement picks the swap partner.
  if (level::LevelState* lm = dragThis ? Controller() : nullptr;
      lm && !lm->findMatchesStarted && switchDirection.x == 0 && switchDirection.y == 0) {
    auto [dragged, partner] = SwitchDirection(lm->GetMouseDelta());
    usedItem = dragged;
    usedItemSecond = partner;
  }
  if (falling) return;
  // A look that found the item at rest finds the same while nothing it read has changed,
  // whatever the checks below would say: it is skipped before them. While no handle has gone
  // null, the square of that look is still the live object it was.
  const uint64_t layerChanges = blocks::Square::layerChanges;
  const engine::ObjectRegistry& registry = engine::ObjectRegistry::Current();
  const uint64_t invalidations = registry.HandleChanges();
  if (rest_.valid && rest_.registry == &registry && invalidations == rest_.invalidations &&
      layerChanges == rest_.layerChanges && square.Id() == rest_.square &&
      RestsAsBefore(*rest_.watched[0]))
    return;
  const blocks::Square* own = square.get();
  if (!own) return;
  if (State() == GameState::RegenLevel) return;
  const level::LevelState* lm = Controller();
  const blocks::IFieldBoard* board = blocks::BoardOf(field);
  if (lm && board && lm->fieldBoard() == board && usedItem != this && usedItemSecond != this &&
      nextType == ItemsTypes::NONE)
    LookAtSquares(*lm, *own, layerChanges, invalidations);
}

void Item::LookAtSquares(const level::LevelState& lm, const blocks::Square& own,
                         uint64_t layerChanges, uint64_t invalidations) {
  // While the controller holds the falls, the look starts nothing.
  if (lm.StopFall()) return;
  diagonalSeen_ = {};
  // True only for a look that wrote nothing (it returns before any write).
  rest_.valid = CheckSquareBelow() && blocks::Square::layerChanges == layerChanges &&
                engine::ObjectRegistry::Current().HandleChanges() == invalidations && !falling &&
                square.get() == &own;
  if (!rest_.valid) return;
  rest_.needFall = needFall;
  rest_.layerChanges = layerChanges;
  rest_.invalidations = invalidations;
  rest_.registry = &engine::ObjectRegistry::Current();
  rest_.square = square.Id();
  rest_.next = own.nextSquare.Id();
  rest_.field = own.field.Id();
  rest_.direction = own.direction;
  rest_.watched = {&own, own.nextSquare.get(), diagonalSeen_[0], diagonalSeen_[1]};
  for (size_t i = 0; i < rest_.watched.size(); ++i)
    rest_.writes[i] = rest_.watched[i] ? rest_.watched[i]->item.writes() : 0;
}

bool Item::RestsAsBefore(const blocks::Square& own) const {
  if (needFall != rest_.needFall || own.nextSquare.Id() != rest_.next ||
      own.field.Id() != rest_.field || own.direction.x != rest_.direction.x ||
      own.direction.y != rest_.direction.y)
    return false;
  for (size_t i = 0; i < rest_.watched.size(); ++i)
    if (const blocks::Square* s = rest_.watched[i]; s && s->item.writes() != rest_.writes[i])
      return false;
  return true;
}

engine::Task Item::RareUpdate() {
  for (;;) {
    co_await engine::Seconds(0.3f);
    if (dontDestroyForThisCombine) {
      co_await engine::Seconds(0.5f);
      dontDestroyForThisCombine = false;
    }
  }
}

// --- colour ---

int Item::color() const {
  if (const IColorableComponent* c = colorableComponent.get()) return c->color;
  return GetInstanceID();
}

void Item::SetColor(int value) {
  if (IColorableComponent* c = colorableComponent.get()) c->SetColor(value);
}

void Item::GenColor(IColorGenerator* generator) {
  if (IColorableComponent* c = colorableComponent.get()) c->RandomizeColor(generator);
  if (level::LevelState* lm = Controller(); lm && lm->levelData)
    lm->levelData->SetItemTarget(gameObject());
}

// --- as the squares see it ---

blocks::Square* Item::BoundSquare() const {
  return square.get();
}

void Item::PlaceOn(blocks::Square* on, const engine::Ref<field::FieldBoard>& onField) {
  square = on;
  field = onField;
}

void Item::BindFor(blocks::Square* target, blocks::Square* from) {
  needFall = true;
  previousSquare = from;
  square = target;
}

void Item::GenColorOrDefault(IColorGenerator* generator) {
  GenColor(generator ? generator : &ColorGenerator::Default());
}

// --- kind ---

void Item::SetJustCreatedItem(bool value) {
  justCreatedItem = value;
  for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>())
    r->sortingLayerName = value ? "Item mask" : "Default";
}

IItemInterface* Item::TopInterface() const {
  return gameObject() ? gameObject()->GetComponent<IItemInterface>() : nullptr;
}

bool Item::Explodable() const {
  const IItemInterface* i = TopInterface();
  return i && i->IsExplodable();
}

void Item::SetExplodable(bool value) {
  if (IItemInterface* i = TopInterface()) i->SetExplodable(value);
}

void Item::SetType(ItemsTypes newType, Callback callback, bool destroyBlock) {
  SetNextType(newType);
  ChangeType(std::move(callback), false, destroyBlock);
}

void Item::ChangeType(Callback callback, bool dontDestroy, bool destroyBlock) {
  if (nextType == ItemsTypes::NONE) return;
  StartTask(ChangeTypeCor(std::move(callback), dontDestroy, destroyBlock));
}

engine::Task Item::ChangeTypeCor(Callback callback, bool dontDestroy, bool destroyBlock) {
  if (nextType == ItemsTypes::NONE) co_return;
  // Bonuses made while the level is being prepared (the pre-level boosters) appear quietly.
  if (State() != GameState::PrepareGame) system::SoundBase::PlayOneShot("appearStipedColorBomb");
  blocks::Square* sq = square.get();
  Item* made = sq ? sq->GenItem(false, nextType, color()) : nullptr;
  if (made) {
    if (Item* e = explodedItem.get()) made->combinationID = e->GetInstanceID();
    made->dontDestroyForThisCombine = dontDestroy;
    made->transform().SetPosition(transform().position());
    made->debugType = made->currentType;
    sq->SetItem(made);
    made->square = sq;
    made->transform().SetPosition(sq->transform().position());
  }
  SetNextType(ItemsTypes::NONE);
  if (sq) {
    if (destroyBlock) sq->DestroyBlock(false);
    if (sq->item == this) sq->SetItem(nullptr);
  }
  if (!destroying) {
    // Leaving the field by a conversion unties the candy as a destruction does: its square
    // links, the swap in progress and a plus-five-seconds marker (given back, not collected)
    // must not follow the object to the next candy the pool makes of it.
    OnDestroyItem(this);
    if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get())
      pool->PutBack(gameObject());
    else
      gameObject()->SetActive(false);
  }
  // The caller waits for this; it runs even when there was nothing to convert into.
  if (callback) callback(made);
  co_await engine::Seconds(0.3f);
}

std::vector<IItemInterface*> Item::GetItemInterfaces() const {
  return gameObject()->GetComponentsInChildren<IItemInterface>();
}

Item* Item::GetLeftItem() const {
  const blocks::Square* sq = square.get();
  const blocks::Square* n = sq ? sq->GetNeighborLeft() : nullptr;
  return n ? n->item.get() : nullptr;
}

Item* Item::GetTopItem() const {
  const blocks::Square* sq = square.get();
  const blocks::Square* n = sq ? sq->GetNeighborTop() : nullptr;
  return n ? n->item.get() : nullptr;
}

void Item::ResetAnimTransform() {
  if (SceneObject* part = itemAnimTransform.get()) {
    engine::Transform& t = part->transform();
    // An item without a picture child animates itself: its place on the field is not an
    // animation offset, so only the animated part's own offset goes back to rest.
    if (part != gameObject()) t.localPosition = defaultTransformPosition;
    t.localScale = defaultTransformScale;
    t.localRotation = defaultTransformRotation;
  }
  canBePooled = true;
}

namespace {

// Runs on the pool, which stays active: a task on the item would die when the item is given
// back, and the item would then never be handed out again.
engine::Task ResetAfter(engine::Ref<Item> item, float seconds) {
  co_await engine::Seconds(seconds);
  if (Item* it = item.get()) it->ResetAnimTransform();
}

}  // namespace

void Item::ResetPackageAnimation(float seconds) {
  canBePooled = false;
  engine::Component* host = pool::ObjectPooler::Instance.get();
  if (!host) host = this;
  host->StartTask(ResetAfter(this, seconds));
}

void Item::SetAppeared() {
  const int kind = static_cast<int>(currentType);
  if (kind >= 1 && kind <= 5)
    if (engine::Animator* a = anim.get()) a->SetBool("package_idle", true);
}

void Item::OnNextMove() {
  dontDestroyOnThisMove = false;
  if (nextMoveToken_) {
    level::LevelState::OnTurnEnd.Unsubscribe(nextMoveToken_);
    nextMoveToken_ = 0;
  }
}

std::unique_ptr<Item> Item::DeepCopy() const {
  std::unique_ptr<engine::Component> c = Clone();
  return std::unique_ptr<Item>(static_cast<Item*>(c.release()));
}

void Item::CheckPlusFive() {
  int r = engine::Random::Shared().Range(0, 30);
  if (State() == GameState::PrepareGame) r = engine::Random::Shared().Range(0, 5);
  const level::LevelState* lm = Controller();
  if (currentType != ItemsTypes::NONE || r != 1 || !lm || !lm->levelData ||
      lm->levelData->limitType != level::LIMIT::TIME)
    return;
  // One marker per candy: a second would be lost track of, and never given back.
  if (plusTimeObj) return;
  int count = 0;
  if (const blocks::Square* sq = square.get())
    if (const blocks::IFieldBoard* f = blocks::BoardOf(sq->field))
      for (const Item* it : f->GetItems())
        if (it && !it->destroying && it->gameObject()->GetComponentInChildren<PlusFiveBonus>())
          ++count;
  if (count >= SpawnAmount->SpawnAmount) return;
  SceneObject* marker = nullptr;
  if (pool::ObjectPooler* pool = pool::ObjectPooler::Instance.get())
    marker = pool->GetPooledObject("PlusFive", this);
  if (!marker && !plusTime.empty())
    if (SceneObject* templ = engine::Resources::LoadTemplate(plusTime))
      marker = gameObject()->world()->Instantiate(templ);
  if (!marker) return;
  auto* bonus = marker->GetComponent<PlusFiveBonus>();
  const Vec3 offset = marker->transform().localPosition;
  marker->transform().SetParent(&transform(), false);
  marker->transform().localPosition = offset;
  if (bonus) bonus->BindTo(GetSpriteRenderer());
  plusTimeObj = marker;
}

// Movement (swaps and falls) is in ItemMovement.cpp.

// --- shared interfaces ---

bool Item::IsBottom() const {
  const blocks::Square* sq = square.get();
  return sq && sq->IsBottom();
}

const engine::Sprite* Item::GetSprite() {
  if (auto* own = GetComponent<SpriteRenderer>()) return own->sprite;
  const SpriteRenderer* first = blocks::FirstInChildren<SpriteRenderer>(gameObject());
  return first ? first->sprite : nullptr;
}

engine::SpriteRenderer* Item::GetSpriteRenderer() const {
  // The first of GetSpriteRenderers, without its list.
  if (SpriteRenderers.empty())
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>())
      SpriteRenderers.emplace_back(r);
  for (const auto& r : SpriteRenderers)
    if (SpriteRenderer* p = r.get()) return p;
  return nullptr;
}

std::vector<engine::SpriteRenderer*> Item::GetSpriteRenderers() const {
  if (SpriteRenderers.empty())
    for (SpriteRenderer* r : gameObject()->GetComponentsInChildren<SpriteRenderer>())
      SpriteRenderers.emplace_back(r);
  std::vector<SpriteRenderer*> out;
  for (const auto& r : SpriteRenderers)
    if (SpriteRenderer* p = r.get()) out.push_back(p);
  return out;
}

blocks::IFieldBoard* Item::GetField() const {
  return blocks::BoardOf(field);
}

SceneObject* Item::GetMarmaladeTarget() const {
  return marmaladeTarget.get();
}

void Item::SetMarmaladeTarget(SceneObject* target) {
  marmaladeTarget = target;
}

void Item::Check(Item*, Item*) {}

// --- template and messages ---

void Item::LoadItemFields(level::TemplateFields& f) {
  const engine::JsonReader& r = f.r();
  r.GetEnum("currentType", currentType,
            [](int32_t v) { return level::EnumIsValid<ItemsTypes>(v); });
  r.Get("Combinable", Combinable);
  r.Get("CombinableWithBonus", CombinableWithBonus);
  r.Get("DestroyByNeighbour", DestroyByNeighbour);
  r.Get("scoreForItem", scoreForItem);
  if (scoreForItem < 0) f.Error("scoreForItem", "a score can't be negative");
  int amount = SpawnAmount->SpawnAmount;
  if (r.Get("SpawnAmount", amount)) {
    if (amount < 0)
      f.Error("SpawnAmount", "a cap can't be negative");
    else
      SpawnAmount = std::make_shared<level::SpawnAmountObj>(level::SpawnAmountObj{amount});
  }
  std::string path;
  if (r.Get("plusTime", path)) {
    if (engine::Status st = path.empty() ? engine::Status{} : engine::Resources::CheckPath(path);
        !st)
      f.Error("plusTime", st.error());
    else
      plusTime = path;
  }
}

engine::Status Item::Load(const nlohmann::json& json, engine::TemplateLoadContext&) {
  level::TemplateFields f(json, {"currentType", "Combinable", "CombinableWithBonus",
                                 "DestroyByNeighbour", "scoreForItem", "SpawnAmount", "plusTime"});
  LoadItemFields(f);
  return f.Finish();
}

bool Item::OnMessage(std::string_view method, const std::string&) {
  if (method == "SetAnimationDestroyingFinished") {
    SetAnimationDestroyingFinished();
    return true;
  }
  if (method == "SetAppeared") {
    SetAppeared();
    return true;
  }
  if (method == "SetDissapeared") {
    SetDissapeared();
    return true;
  }
  return false;
}

}  // namespace gumdrop::items

namespace gumdrop::items::item_parts {

bool OnJelly(const Item* item) {
  const blocks::Square* sq = item ? item->square.get() : nullptr;
  return sq && sq->type == level::SquareTypes::JellyBlock;
}

}  // namespace gumdrop::items::item_parts
