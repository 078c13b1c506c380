// Square: the block-layer stack of a cell, the hits that take its layers off and the clears
// that report them.
#include "blocks/Square.h"
#include "blocks/SquareHelpers.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "blocks/AnimateItems.h"
#include "blocks/LayeredBlock.h"
#include "blocks/SquareGoalReports.h"
#include "gumdrop/engine/Animator.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Random.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "level/TargetComponent.h"
#include "pool/ScorePopup.h"
#include "system/DebugSettings.h"
#include "system/SoundBase.h"

namespace gumdrop::blocks {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using level::SquareTypes;
using namespace square_parts;

// --- layer templates ---

std::vector<SceneObject*> Square::GetBlockTemplate(SquareTypes sqType, int layer) {
  // Callers index the returned list by layer number, so its order is that of the kind's
  // LayeredBlock. A negative `layer` asks for all looks; otherwise the list runs from look 0 up to
  // and including `layer`. An empty list means that there is nothing to build from.
  std::vector<SceneObject*> out;
  // NONE and EmptySquare have no template file; asking for one would only log a missing file.
  if (!IsStackable(sqType) || level::EnumName(sqType).empty()) return out;
  SceneObject* tpl = engine::Resources::LoadTemplate(level::BlockTemplatePath(sqType));
  if (!tpl) return out;
  if (auto* lb = tpl->GetComponent<LayeredBlock>()) {
    // With three looks stored, layer 1 gives min(3, 2) = 2, so looks 0 and 1; layer 7 gives min(3,
    // 8) = 3 and stays inside the array.
    size_t n =
        layer < 0 ? lb->layers.size() : std::min(lb->layers.size(), static_cast<size_t>(layer) + 1);
    for (size_t i = 0; i < n; ++i)
      if (Square* s = lb->layers[i].get()) out.push_back(s->gameObject());
  }
  // A kind without a LayeredBlock, or with no usable entry in it, is its own single look.
  if (out.empty()) out.push_back(tpl);
  return out;
}

// The result is at least 1: a kind that does not stack, a missing template and a template without
// layers all count as one layer.
int Square::GetLayersCount(SquareTypes sqType) {
  if (!IsStackable(sqType)) return 1;
  SceneObject* tpl = engine::Resources::LoadTemplate(level::BlockTemplatePath(sqType));
  auto* lb = tpl ? tpl->GetComponent<LayeredBlock>() : nullptr;
  return lb && !lb->layers.empty() ? static_cast<int>(lb->layers.size()) : 1;
}

// The level held by the running LevelState wins over the static one. Both may be missing, so the
// result can be null and callers here test it before use.
level::LevelData* Square::CurrentLevelData() {
  level::LevelState* lm = level::LevelState::THIS;
  if (lm && lm->levelData) return lm->levelData.get();
  return level::LevelData::THIS;
}

// --- stacking ---

void Square::SetType(const level::SquareBlocks& sqBlock) {
  // A cell without a block list is described by one block and one obstacle, each with a layer
  // count, and goes through the other overload.
  if (sqBlock.blocks.empty()) {
    SetType(sqBlock.block, sqBlock.blockLayer, sqBlock.obstacle, sqBlock.obstacleLayer);
    return;
  }
  // `run` counts how many entries in a row have had the same kind, which picks the look. For kinds
  // A, A, B it goes 0, 1, 0: A's first look, A's second look, then B's first. A run longer than
  // the kind's looks keeps using the last one.
  int run = 0;
  for (size_t i = 0; i < sqBlock.blocks.size(); ++i) {
    const level::SquareTypeLayer& entry = sqBlock.blocks[i];
    SquareTypes k = entry.squareType;
    std::vector<SceneObject*> templates = GetBlockTemplate(k, -1);
    run = (i > 0 && sqBlock.blocks[i - 1].squareType == k) ? run + 1 : 0;
    SceneObject* tpl = templates.empty()
                           ? nullptr
                           : templates[std::min(static_cast<size_t>(run), templates.size() - 1)];
    CreateSubblock(k, tpl, static_cast<int>(i), entry);
    if (type == SquareTypes::ChocoSpread) type = SquareTypes::NONE;
  }
  NoteLayersChanged();
}

// Builds one layer as a child of `owner` and ties it to that cell, but does not put it on the
// stack: the caller sets its position and drawing order and then calls InsertLayer. Null means
// that the template had no Square, and the instance is already destroyed.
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
  // DestroyBlock reads this link back to find the anchor of a big block, so it must name the cell
  // that holds the layer.
  layer->mainSquare = owner;
  layer->field = field;
  layer->hashCode = owner->gameObject()->GetInstanceID();
  obj->transform().localScale = {1, 1, 1};
  if (level::LevelData* ld = CurrentLevelData()) ld->SetSquareTarget(obj, kind, blockTemplate);
  return obj;
}

// Jelly goes to the front of the list, beneath whatever is there, while other kinds are appended.
// The cell's type is then read from the stack again instead of being set to `kind`, because the
// new layer need not be the one on top.
void Square::InsertLayer(Square* owner, Square* layer, SquareTypes kind) {
  if (kind == SquareTypes::JellyBlock)
    owner->subSquares.insert(owner->subSquares.begin(), layer);
  else
    owner->subSquares.emplace_back(layer);
  type = GetSubSquare()->type;
  NoteLayersChanged();
}

namespace {
// The base is added to the order each renderer already has, so the parts of one look keep their
// order among themselves: orders 0 and 2 on base 5 become 5 and 7. As it adds, it must run just
// once for each new instance.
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
  // A null template is normal here: SetType passes one for list entries whose kind has no look to
  // build.
  if (!blockTemplate || !IsStackable(kind)) return;
  if (kind == SquareTypes::SpiralBlock) {
    GenSpiral();
    return;
  }
  // Nothing is instantiated for such a cell; it only holds a second handle to the anchor's layer.
  // The anchor must already have that layer when this runs, otherwise the cell gets none.
  if (layerSquare.anotherSquare) {
    // Part of a big block anchored at another cell: share the anchor's layer object.
    const IFieldBoard* f = BoardOf(field);
    Square* anchor =
        f ? f->GetSquare(layerSquare.originalPos.x, layerSquare.originalPos.y) : nullptr;
    if (!anchor || anchor == this) return;
    for (const auto& l : anchor->subSquares)
      if (l && l->type == layerSquare.squareType) {
        // The cell's own `type` is left as it was, unlike on the anchor, where InsertLayer updates
        // it. DestroyBlock relies on that difference when the block breaks.
        subSquares.emplace_back(l.get());
        NoteLayersChanged();
        return;
      }
    return;
  }
  SceneObject* obj = MakeLayerObject(blockTemplate, kind, this);
  if (!obj) return;
  Square* layer = obj->GetComponent<Square>();
  int w = layer->sizeInSquares.x, h = layer->sizeInSquares.y;
  obj->transform().localRotation = {};
  // A quarter turn swaps the footprint, so a 2 by 1 block covers 1 by 2 cells, and the centring
  // below must use the swapped sizes.
  if (layerSquare.rotate) {
    obj->transform().localRotation = engine::Quat::Euler(0, 0, -90);
    std::swap(w, h);
  }
  // Moves the picture from the middle of the anchor cell to the middle of the area it covers,
  // which extends right and down. A 1 by 1 block stays at 0, 0; a 2 by 2 block moves half a pitch
  // right and half a pitch down.
  obj->transform().localPosition = {static_cast<float>(w - 1) * kCellPitchLocal * 0.5f,
                                    static_cast<float>(h - 1) * -kCellPitchLocal * 0.5f, 0};
  SetOrders(obj, CellOrder(this) + index, layer->aboveItem);
  InsertLayer(this, layer, kind);
  obj->name = std::string(level::EnumName(type));
  undestroyable = layer->undestroyable;
  NoteLayersChanged();
}

void Square::SetType(SquareTypes newType, int sqLayer, SquareTypes obstacleType, int obLayer) {
  // A cell that has no owner yet becomes its own, so the layers below always have one to attach
  // to.
  if (!mainSquare) mainSquare = this;
  Square* owner = mainSquare.get();
  // Block layers are refused when the kind is already present, when the top is undestroyable or
  // when the count is zero. The obstacle further down is handled whether or not this holds.
  bool canAdd = type != newType && type != SquareTypes::WireBlock &&
                type != SquareTypes::SolidBlock && !IsTypeExist(newType) && !IsNone() &&
                !GetSubSquare()->undestroyable && sqLayer > 0;
  if (canAdd && IsStackable(newType)) {
    std::vector<SceneObject*> templates = GetBlockTemplate(newType, -1);
    // Three limits apply: the requested count, kMaxLayers and the number of looks. Asking for
    // three layers of a kind with two looks makes two.
    int layers = std::min(sqLayer, level::FieldData::kMaxLayers);
    for (int i = 0; i < layers; ++i) {
      if (static_cast<size_t>(i) >= templates.size()) break;  // the kind has fewer looks
      SceneObject* obj = MakeLayerObject(templates[static_cast<size_t>(i)], newType, owner);
      if (!obj) break;
      obj->transform().localPosition = {0, 0, -0.01f};
      SetOrders(obj, CellOrder(this) + i, obj->GetComponent<Square>()->aboveItem);
      InsertLayer(owner, obj->GetComponent<Square>(), newType);
      // InsertLayer took this cell's type from its own stack, but the layer went to the owner's,
      // so the type is read again from there.
      if (owner != this) type = owner->GetSubSquare()->type;
      NoteLayersChanged();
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
    // The stack size before insertion is the offset, so obstacles draw over the layers already
    // there: on a cell with two layers the first obstacle gets offset 2 and the next one 3.
    SetOrders(obj, CellOrder(this) + static_cast<int>(subSquares.size()), layer->aboveItem);
    InsertLayer(this, layer, obstacleType);
    undestroyable = layer->undestroyable;
    NoteLayersChanged();
  }
}

void Square::GenSpiral() {
  // When the level has loaded, the spiral stands exactly on its cell.
  engine::Ref<Square> self(this);
  // Dropping the earlier subscription keeps a cell to one handler, even if a spiral is generated
  // on it again.
  if (spiralToken_) level::LevelState::OnLevelLoaded.Unsubscribe(spiralToken_);
  spiralToken_ = level::LevelState::OnLevelLoaded.Subscribe([self] {
    Square* s = self.get();
    // If the cell is gone by the time the level has loaded, `s` is null, ItemOn returns null for
    // it and the body is skipped.
    if (SquareItem* it = ItemOn(s)) it->transform().SetPosition(s->transform().position());
  });
  // A spiral is an item and adds no layer. The colour -1 leaves the choice to the colour
  // generator.
  GenItem(false, level::ItemsTypes::SPIRAL, -1);
}

// --- hits ---

void Square::DestroyBlock(bool destroyTarget) {
  level::LevelState* lm = level::LevelState::THIS;
  // 1. At most one layer per 0.2 s once the level's first resolution pass has begun.
  if (destroyIteration != 0) return;
  // While the loop count is still 0 this stays 0, so no lock is taken and hits follow each other
  // freely. Otherwise the lock starts here, before the protection test, so a hit on a protected
  // cell starts it too.
  destroyIteration = lm ? lm->destLoopIterations : 0;
  if (destroyIteration != 0) {
    engine::Ref<Square> self(this);
    lm->delayedCall(0.2f, [self] {
      if (Square* s = self.get()) s->destroyIteration = 0;
    });
  }
  // 2. Protected cells.
  Square* top = GetSubSquare();
  // `destroyTarget` does not override these two flags; it only lifts the `cannotBeDestroy` of the
  // top layer, further down.
  if (top->undestroyable || cannotBeDestroy) return;
  if (const system::DebugSettings* dbg = Debug(); dbg && dbg->DestroyLog)
    engine::Log::Debug("Destroying", "DestroyBlock  " + std::string(level::EnumName(type)) + " " +
                                         std::to_string(GetInstanceID()));
  // 4. A hit through an open cell also reaches closed neighbours, and items that die by their
  // neighbours.
  if (top->canMoveIn) {
    const SquareItem* mine = ItemOn(this);
    bool mineDies = mine && mine->IsDestroyedByNeighbour();
    for (Square* n : GetAllNeghborsCross()) {
      bool closed = !n->GetSubSquare()->canMoveIn;
      const SquareItem* theirs = ItemOn(n);
      bool neighbourDies = theirs && theirs->IsDestroyedByNeighbour();
      // The spread is short. A closed neighbour does not pass the hit on, and an open one whose
      // item dies this way passes it only to closed cells, so two open cells do not keep hitting
      // each other.
      if (closed || (neighbourDies && !mineDies)) n->DestroyBlock(false);
    }
  }
  // 5. An item that dies by its neighbours dies here too.
  if (SquareItem* it = ItemOn(this); it && it->IsDestroyedByNeighbour()) {
    // The item uses up the hit; the layers under it wait for another one.
    it->DestroyByHit();
    return;
  }
  // 6. Nothing to remove.
  if (GetSubSquare() == this) {
    CheckBigBlockCleared();
    if (!IsNone() && !IsObstacle() && !ItemOn(this)) SetItem(nullptr);
    return;
  }
  // 7.
  top = GetSubSquare();
  if (top->cannotBeDestroy && !destroyTarget) return;
  if (type == SquareTypes::JellyBlock) return;  // jelly leaves only through the goals
  // A big block lies on every cell it covers; breaking it from one opens them all.
  std::vector<engine::Ref<Square>> sharers;
  // The sharing cells must be collected before the layer is removed, since they are found by
  // holding that same layer. The anchor is read early for the same reason.
  if (const IFieldBoard* f = BoardOf(field))
    for (Square* s : f->GetSquares())
      if (s != this && std::any_of(s->subSquares.begin(), s->subSquares.end(),
                                   [top](const auto& l) { return l.get() == top; }))
        sharers.emplace_back(s);
  Square* anchor = top->mainSquare.get();
  // False means that an earlier fly-off from this cell is still running. No layer or score has
  // changed, so the steps after it must not run.
  if (!ScoreAndRemoveTop(top)) return;
  // 12.
  Square* newTop = GetSubSquare();
  type = newTop == this ? SquareTypes::EmptySquare : newTop->type;
  NoteLayersChanged();
  if (newTop->CanGoInto() && !ItemOn(this)) SetItem(nullptr);
  // 13.
  CheckBigBlockCleared();
  if (!IsNone() && !IsObstacle() && !ItemOn(this)) SetItem(nullptr);
  // The other cells of a big block: the one that holds it takes the kind of what is left on it
  // (the others never took the block's kind), and each lets items in again.
  for (const auto& ref : sharers) {
    Square* s = ref.get();
    if (!s) continue;
    // Handles that no longer resolve are dropped first, so that GetSubSquare below sees what
    // really remains on that cell.
    std::erase_if(s->subSquares, [](const auto& l) { return !l; });
    if (s == anchor)
      s->type = s->GetSubSquare() == s ? SquareTypes::EmptySquare : s->GetSubSquare()->type;
    NoteLayersChanged();
    s->CheckBigBlockCleared();
    if (!s->IsNone() && s->CanGoInto() && !ItemOn(s)) s->SetItem(nullptr);
  }
}

// Takes the layer off this cell's stack and destroys it, but leaves `type` and the other cells of
// a big block to DestroyBlock.
bool Square::ScoreAndRemoveTop(Square* top) {
  engine::World* w = gameObject()->world();
  int cellHash = gameObject()->GetInstanceID();
  // 8. A layer that is no goal flies off; while its fly-off runs the cell takes no more hits.
  if (!top->gameObject()->GetComponent<targets::TargetComponent>()) {
    system::SoundBase::PlayOneShot("block_destroy");
    if (AnimateItems::IsLinked(cellHash)) return false;
    SpriteRenderer* r = OwnRenderer(top);
    AnimateItems::Launch(*w, r ? r->sprite : nullptr, top->transform().position(),
                         r ? r->transform().lossyScale() : top->transform().lossyScale(), cellHash);
  }
  // 9.
  if (SquareGoalReports::CheckSquare) SquareGoalReports::CheckSquare.get()({top});
  // 10. The pop-up shows the layer's points; the points added are the cell's own (authored
  // equal to what its layers show).
  pool::ScorePopup::ShowAt(top->score, transform().position(), 0, this);
  level::LevelState::Score += score;
  if (level::LevelState* lm = level::LevelState::THIS) lm->CheckStars();
  // 11. Layers are not pooled. A big block leaves every cell it covers at once.
  engine::Ref<Square> removed(top);
  subSquares.erase(std::remove_if(subSquares.begin(), subSquares.end(),
                                  [&](const auto& s) { return s == removed || !s; }),
                   subSquares.end());
  NoteLayersChanged();
  // Destroying comes last because the goal report, the fly-off and the pop-up all still read from
  // `top`.
  w->Destroy(top->gameObject());
  return true;
}

// --- clears ---

void Square::CheckBigBlockCleared() {
  // Runs after each removal, since taking off a covering layer may be what uncovers a picture.
  // This only starts the wait; whether the picture is clear is decided after it.
  if (GetSubSquare()->isSquareToClear && gameObject()->activeInHierarchy())
    StartTask(CheckClearTarget());
}

engine::Task Square::CheckClearTarget() {
  if (level::LevelState* lm = level::LevelState::THIS) lm->checkTarget = true;
  co_await engine::Seconds(1.5f);
  // Tested after the wait, so a cell that got covered or lost its picture meanwhile is not
  // counted.
  if (GetSubSquare()->IsCleared()) {
    level::LevelData* ld = CurrentLevelData();
    std::vector<level::IGoalCounter*> counters =
        ld ? ld->GetTargetsByAction(level::CollectingTypes::Clear)
           : std::vector<level::IGoalCounter*>{};
    for (level::IGoalCounter* c : counters) {
      if (!c || !c->extraObject || c->extraObject != GetSprite()) continue;
      if (SquareGoalReports::CheckClearTarget) SquareGoalReports::CheckClearTarget(*c, this);
      GetSubSquare()->SetEnabled(false);
      // Without this reset the 0.2 s lock from the hit that uncovered the picture could refuse the
      // next call. Passing true lets that call remove a top layer marked `cannotBeDestroy`.
      destroyIteration = 0;
      DestroyBlock(true);
    }
  }
  if (level::LevelState* lm = level::LevelState::THIS) lm->checkTarget = false;
}

// Meant to be asked of a picture layer, not of a cell. It looks up all squares that list this
// layer and needs it on top of each, with no spiral standing there. For a picture over four cells,
// one cell with another layer over it is enough for false.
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
    if (const SquareItem* it = ItemOn(s); it && it->Kind() == level::ItemsTypes::SPIRAL)
      return false;
  }
  // A layer that no cell lists counts as not cleared. This also covers CheckClearTarget asking a
  // bare cell, whose GetSubSquare is the cell itself.
  return listed;
}

}  // namespace gumdrop::blocks
