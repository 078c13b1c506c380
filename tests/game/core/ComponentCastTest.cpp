// The engine's component type checks answer as dynamic_cast does for every component class of
// the game, to the classes and interfaces the game asks for: candies reached through their
// interfaces (an item is a square item, a colour changer and a pooled object at once), squares,
// the level manager through its lower-layer views, and classes a component is not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AI.h"
#include "blocks/IField.h"
#include "blocks/IMarmaladeTargetable.h"
#include "blocks/ISquareItemCommon.h"
#include "blocks/Square.h"
#include "blocks/SquareItem.h"
#include "core/GameScenes.h"
#include "core/LevelManager.h"
#include "field/FieldBoard.h"
#include "field/FieldMatchFinder.h"
#include "gumdrop/engine/Camera.h"
#include "gumdrop/engine/Cast.h"
#include "gumdrop/engine/ColorTarget.h"
#include "gumdrop/engine/Renderable.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "items/IColorChangable.h"
#include "items/IItemGroup.h"
#include "items/IItemInterface.h"
#include "items/Item.h"
#include "items/ItemBehaviour.h"
#include "items/ItemKind.h"
#include "items/ItemStriped.h"
#include "level/LevelState.h"
#include "matching/HintTarget.h"
#include "pool/IPoolCounted.h"
#include "spawner/ChocoSpreadRegistry.h"

namespace gumdrop {
namespace {

template <class... T>
struct Targets {};

using GameTargets =
    Targets<engine::Object, engine::Component, engine::Camera, engine::Renderable,
            engine::SpriteRenderer, engine::ColorTarget, blocks::SquareItem, blocks::Square,
            blocks::IField, blocks::IFieldBoard, blocks::ISquareItemCommon,
            blocks::IMarmaladeTargetable, items::ItemBehaviour, items::Item, items::ItemKind,
            items::ItemStriped, items::IColorChangable, items::IItemInterface, items::IBonusShape,
            pool::IPoolCounted, level::LevelState, core::LevelManager, spawner::ChocoSpreadRegistry,
            field::FieldBoard, field::FieldMatchFinder, matching::HintTarget, ai::AI>;

struct Tally {
  int compared = 0;
  int found = 0;
  int interfacesFound = 0;  // found at another address than the component's
};

template <class From, class... T>
void Compare(From* p, Tally& tally, Targets<T...>) {
  auto one = [&](auto* tag) {
    using To = std::remove_pointer_t<decltype(tag)>;
    To* fast = engine::Cast<To>(p);
    To* slow = dynamic_cast<To*>(p);
    EXPECT_EQ(fast, slow) << "to " << typeid(To).name() << " from a " << typeid(*p).name();
    ++tally.compared;
    if (slow) {
      ++tally.found;
      if (static_cast<const void*>(slow) != static_cast<const void*>(p)) ++tally.interfacesFound;
    }
  };
  (one(static_cast<T*>(nullptr)), ...);
}

TEST(ComponentCast, EveryGameComponentAnswersAsDynamicCastDoes) {
  engine::World world;
  core::RegisterGameTypes();
  std::vector<std::string> names = engine::ComponentFactory::TypeNames();
  ASSERT_GT(names.size(), 50u);
  std::vector<std::unique_ptr<engine::Component>> made;
  for (const std::string& name : names) {
    std::unique_ptr<engine::Component> c = engine::ComponentFactory::Make(name);
    ASSERT_NE(c, nullptr) << name;
    made.push_back(std::move(c));
  }
  // The first round asks dynamic_cast and keeps the answers, the later ones read them; the
  // second goes backwards so that the table sees the kinds in another order.
  Tally first, later;
  for (auto& c : made) Compare(c.get(), first, GameTargets{});
  for (auto it = made.rbegin(); it != made.rend(); ++it) Compare(it->get(), later, GameTargets{});
  for (auto& c : made) Compare(static_cast<engine::Object*>(c.get()), later, GameTargets{});
  EXPECT_EQ(later.found, 2 * first.found);
  EXPECT_GT(first.interfacesFound, 10);  // the interfaces beside the component base were met
}

TEST(ComponentCast, AStripedCandyReachedThroughEachOfItsInterfaces) {
  engine::World world;
  core::RegisterGameTypes();
  std::unique_ptr<engine::Component> made = engine::ComponentFactory::Make("ItemStriped");
  ASSERT_NE(made, nullptr);
  auto* striped = dynamic_cast<items::ItemStriped*>(made.get());
  ASSERT_NE(striped, nullptr);
  Tally tally;
  for (int round = 0; round < 2; ++round) {
    Compare(static_cast<items::IColorChangable*>(striped), tally, GameTargets{});
    Compare(static_cast<pool::IPoolCounted*>(striped), tally, GameTargets{});
    Compare(static_cast<items::IItemInterface*>(striped), tally, GameTargets{});
    Compare(static_cast<blocks::IField*>(striped), tally, GameTargets{});
    Compare(static_cast<blocks::IMarmaladeTargetable*>(striped), tally, GameTargets{});
  }
  EXPECT_GT(tally.found, 0);
  engine::Ref<items::IItemInterface> asInterface(static_cast<items::IItemInterface*>(striped));
  EXPECT_EQ(asInterface.get(), static_cast<items::IItemInterface*>(striped));
}

}  // namespace
}  // namespace gumdrop
