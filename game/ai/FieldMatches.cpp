/*
 * Answers the field's match queries by passing them on: line groups come from a CombineManager and
 * square blocks from AI's static search, and both go back as plain lists of items. Between Awake
 * and OnDestroy the component offers itself through FieldMatchFinder::THIS.
 */
#include "ai/FieldMatches.h"

#include "ai/AI.h"
#include "level/LevelState.h"
#include "matching/Combine.h"
#include "matching/CombineManager.h"

namespace gumdrop::ai {

FieldMatches::FieldMatches() = default;
FieldMatches::~FieldMatches() = default;
FieldMatches::FieldMatches(const FieldMatches& o)
    : engine::Component(o), field::FieldMatchFinder() {}

void FieldMatches::Awake() {
  field::FieldMatchFinder::THIS = this;
}

void FieldMatches::OnDestroy() {
  // Cleared only while it still points here, so another instance that has since taken the slot
  // stays registered.
  if (field::FieldMatchFinder::THIS == this) field::FieldMatchFinder::THIS = nullptr;
}

matching::CombineManager& FieldMatches::Manager() {
  // The level's group finder when there is a level; otherwise one of our own.
  if (level::LevelState* lm = level::LevelState::THIS) return lm->GetCombineManager();
  if (!own_) own_ = std::make_unique<matching::CombineManager>();
  return *own_;
}

void FieldMatches::FindLines(const field::FieldBoard& field, Groups& lines, Groups& others) {
  std::vector<matching::CombinePtr>* all = nullptr;
  std::vector<matching::CombinePtr> found =
      Manager().GetCombines(field, all, level::ItemsTypes::NONE);
  lines.clear();
  others.clear();
  for (const matching::CombinePtr& c : found)
    if (c) lines.push_back(c->Items());
  // `all` stays null unless GetCombines points it at a list; `others` is then left empty.
  if (all)
    for (const matching::CombinePtr& c : *all)
      if (c) others.push_back(c->Items());
}

std::vector<items::Item*> FieldMatches::FindSquareBlock(const field::FieldBoard& field) {
  std::shared_ptr<matching::Combine> block = AI::GetMarmaladeCombines(field);
  return block ? block->Items() : std::vector<items::Item*>{};
}

}  // namespace gumdrop::ai
