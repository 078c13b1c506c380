/*
 * Turns the class name stored in a goal kind into a new goal object. One constant table pairs each
 * bare class name with a function that makes it, and creating, checking and listing all scan that
 * table, so a new goal class needs just one row here.
 */
#include "targets/TargetFactory.h"

#include <functional>
#include <utility>

#include "targets/CollectItems.h"
#include "targets/Ingredients.h"
#include "targets/JellyBlock.h"
#include "targets/SolidBlock.h"
#include "targets/Stars.h"
#include "targets/SugarSquare.h"

namespace gumdrop::targets {

namespace {

using Maker = std::shared_ptr<Target> (*)();

template <class T>
std::shared_ptr<Target> Make() {
  return std::make_shared<T>();
}

// Row order is the order Kinds() returns. The match is exact and case-sensitive.
constexpr std::pair<std::string_view, Maker> kClasses[] = {
    {"CollectItems", &Make<CollectItems>}, {"Ingredients", &Make<Ingredients>},
    {"JellyBlock", &Make<JellyBlock>},     {"SolidBlock", &Make<SolidBlock>},
    {"SugarSquare", &Make<SugarSquare>},   {"Stars", &Make<Stars>},
};

}  // namespace

std::shared_ptr<Target> TargetFactory::Create(std::string_view fullName) {
  if (fullName.substr(0, kPrefix.size()) != kPrefix) return nullptr;
  // "Gumdrop.Scripts.TargetScripts.Stars" leaves "Stars"; the bare prefix leaves an empty name,
  // which matches no row and gives null.
  std::string_view kind = fullName.substr(kPrefix.size());
  for (const auto& [name, make] : kClasses)
    if (name == kind) return make();
  return nullptr;
}

bool TargetFactory::IsKnownKind(std::string_view kindName) {
  for (const auto& c : kClasses)
    if (c.first == kindName) return true;
  return false;
}

std::vector<std::string> TargetFactory::Kinds() {
  std::vector<std::string> out;
  for (const auto& c : kClasses) out.emplace_back(c.first);
  return out;
}

}  // namespace gumdrop::targets
