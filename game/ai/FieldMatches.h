// The group finder and the 2 × 2 block look-up, offered to the field's clean-up of a fresh fill.
// One sits beside the move finder in the game scene; a game without a level controller (a field
// built on its own) gets its own group finder from it.
#pragma once

#include <memory>

#include "field/FieldMatchFinder.h"
#include "gumdrop/engine/Component.h"

namespace gumdrop::matching {
class CombineManager;
}

namespace gumdrop::ai {

class FieldMatches : public engine::Component, public field::FieldMatchFinder {
  GUMDROP_COMPONENT(FieldMatches)
 public:
  FieldMatches();
  ~FieldMatches() override;
  /// A copy makes its own group finder when it needs one.
  FieldMatches(const FieldMatches& o);

  void FindLines(const field::FieldBoard& field, Groups& lines, Groups& others) override;
  std::vector<items::Item*> FindSquareBlock(const field::FieldBoard& field) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  matching::CombineManager& Manager();
  std::unique_ptr<matching::CombineManager> own_;
};

}  // namespace gumdrop::ai
