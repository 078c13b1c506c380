// FieldBoard: the items of a field. The first fill, its clean-up of ready-made lines, the
// starting marmalade and the reshuffle's recolouring.
#include "field/FieldBoard.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "field/FieldMatchFinder.h"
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
#include "items/IColorableComponent.h"
#include "level/LevelState.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::field {

using namespace level;

using blocks::Square;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using items::Item;

// --- items ---

Item* FieldBoard::GenSimpleItem(bool falling, Square* square) {
  return square ? square->GenItem(falling, ItemsTypes::NONE, -1, nullptr, false) : nullptr;
}

void FieldBoard::GenerateNewItems(bool falling) {
  // Items live in the scene's object pool; a field built where there is none (a tool's or a
  // test's field on its own) is left empty rather than filled with objects nobody gives back.
  if (!pool::ObjectPooler::Instance) return;
  const LevelData* ld = level::LevelState::THIS && level::LevelState::THIS->levelData
                            ? level::LevelState::THIS->levelData.get()
                            : LevelData::THIS;
  // Ingredients start on the field (and only refills bring random ones) when the designer put
  // one there, when the level's older goal is about ingredients, or when no spawner brings them.
  if (!fieldData.levelSquares.empty()) {
    bool preplaced = std::any_of(
        fieldData.levelSquares.begin(), fieldData.levelSquares.end(),
        [](const SquareBlocks& c) { return c.item.ItemType == ItemsTypes::INGREDIENT; });
    bool olderGoal = ld && ld->target && ld->target->name.find("Ingredients") != std::string::npos;
    bool noSpawner = !ld || !ld->SpawnerExits;
    if (preplaced || olderGoal || noSpawner) IngredientsByEditor = true;
  }
  for (Square* sq : GetSquares()) {
    // A wire lets no item in or out, but it is a cage around one: a wired cell gets its item.
    const bool wired = sq && sq->GetSubSquare()->type == SquareTypes::WireBlock;
    if (!sq || sq->IsNone() || (!sq->CanGoInto() && !wired) || sq->item) continue;
    if (falling && sq->IsHaveSolidAbove()) continue;
    const SquareBlocks* cell = fieldData.GetCell(sq->col, sq->row);
    if (!falling && cell && (cell->item.IsPlaced() || !cell->item.Texture.empty())) {
      const ItemForEditor& placed = cell->item;
      if (Item* it = sq->GenItem(false, placed.ItemType, placed.Color, &placed, false)) {
        it->tutorialItem = true;
        it->itemForEditor = placed;
        sq->SetItem(it);
      }
    }
    if (!sq->item) GenSimpleItem(falling, sq);
  }
}

void FieldBoard::ChangeFoundCombines(const std::vector<std::vector<Item*>>& combines) {
  for (const auto& list : combines)
    for (Item* it : list)
      if (it && !it->tutorialItem)
        if (items::IColorableComponent* cc = it->colorableComponent.get())
          cc->RandomizeColor(colorGenerator);
}

engine::Task FieldBoard::DeleteMatches(bool excludeTutorialItems) {
  deleteMatchesRounds = 0;
  itemsReady = false;
  FieldMatchFinder* finder = FieldMatchFinder::THIS;
  if (!finder && !GetItems().empty())
    engine::Log::Warning("Items", "field " + gameObject()->name +
                                      ": no group finder in this game; ready-made lines stay");
  while (finder) {
    ++deleteMatchesRounds;
    FieldMatchFinder::Groups lines, others;
    finder->FindLines(*this, lines, others);
    ChangeFoundCombines(lines);
    ChangeFoundCombines(others);
    finder->FindLines(*this, lines, others);
    std::vector<Item*> block = finder->FindSquareBlock(*this);
    if (!block.empty()) ChangeFoundCombines(FieldMatchFinder::Groups{block});
    if (excludeTutorialItems &&
        std::all_of(lines.begin(), lines.end(), [](const std::vector<Item*>& members) {
          return std::all_of(members.begin(), members.end(),
                             [](const Item* it) { return it->tutorialItem; });
        }))
      break;
    co_await engine::EndOfFrame{};
    // The clean-up may outlive the game's finder (a level closing in the middle of it).
    finder = FieldMatchFinder::THIS;
    bool anyLeft = std::any_of(others.begin(), others.end(),
                               [](const std::vector<Item*>& g) { return !g.empty(); });
    if (lines.empty() && !anyLeft && block.empty()) break;
    if (deleteMatchesRounds >= kMaxDeleteMatchesRounds) {
      engine::Log::Warning("Items", "field " + gameObject()->name + " still has matches after " +
                                        std::to_string(deleteMatchesRounds) +
                                        " rounds of recolouring");
      break;
    }
  }
  for (Item* it : GetItems(false, {}, true)) it->Hide(false);
  co_await engine::While([this] {
    std::vector<Item*> list = GetItems();
    return std::any_of(list.begin(), list.end(), [](const Item* it) { return it->falling; });
  });
  itemsReady = true;
  if (level::LevelState::THIS) level::LevelState::THIS->SetGameStatus(GameState::WaitForPopup);
}

void FieldBoard::CreateMarmalade() {
  std::vector<Item*> candidates;
  for (Item* it : GetItems(true, {}, true))
    if (!it->tutorialItem) candidates.push_back(it);
  if (candidates.empty()) return;
  Item* pick = candidates[static_cast<size_t>(
      engine::Random::Shared().Range(0, static_cast<int>(candidates.size())))];
  pick->SetNextType(ItemsTypes::MARMALADE);
  if (pick->NextType() == ItemsTypes::MARMALADE) pick->ChangeType(nullptr, false, true);
}

void FieldBoard::RegenItems(bool) {
  for (Square* sq : GetSquares()) {
    if (!sq || sq->IsNone() || !sq->CanGoInto() || sq->IsHaveSolidAbove()) continue;
    Item* it = sq->item.get();
    if (!it || it->currentType != ItemsTypes::NONE) continue;
    if (items::IColorableComponent* cc = it->colorableComponent.get())
      cc->RandomizeColor(colorGenerator);
  }
}

}  // namespace gumdrop::field
