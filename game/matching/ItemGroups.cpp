#include "matching/ItemGroups.h"

#include <utility>

#include "matching/Combine.h"
#include "matching/CombineManager.h"

namespace gumdrop::matching {

namespace {

// A group as the items see it; reads the group itself, so later changes to it show.
class CombineGroup final : public items::IItemGroup {
 public:
  explicit CombineGroup(CombinePtr combine) : combine_(std::move(combine)) {}
  std::vector<items::Item*> Items() const override { return combine_->Items(); }
  int Color() const override { return combine_->color; }
  level::ItemsTypes NextType() const override { return combine_->nextType; }

 private:
  CombinePtr combine_;
};

}  // namespace

std::vector<items::ItemGroupPtr> GroupsAround(items::Item& item) {
  std::vector<items::ItemGroupPtr> out;
  for (const CombinePtr& c : GetMatchesAround(item))
    out.push_back(c ? std::make_shared<CombineGroup>(c) : nullptr);
  return out;
}

}  // namespace gumdrop::matching
