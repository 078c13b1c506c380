// Designer drawings made in a test: an ItemCombineBehaviour from rows of "x"/"." per drawing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "matching/ItemCombineBehaviour.h"

namespace gumdrop::matching::testing {

inline std::unique_ptr<ItemCombineBehaviour> Shapes(
    level::ItemsTypes kind, int priority, std::vector<std::vector<std::string>> drawings) {
  auto b = std::make_unique<ItemCombineBehaviour>();
  b->itemType = kind;
  b->priority = priority;
  for (auto& d : drawings) {
    ItemCombineBehaviour::ItemTemplates t;
    engine::Status drawn = ItemCombineBehaviour::Parse(d, t);
    EXPECT_TRUE(drawn) << drawn.error();
    b->matrix.push_back(t);
  }
  return b;
}

}  // namespace gumdrop::matching::testing
