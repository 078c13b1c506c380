// The words every part of the game shares: kinds of items, squares and spawners, game states,
// limits, boosters, rewards and goal actions.
//
// The numbers are part of the stored data (level assets hold enumerators as 32-bit integers)
// and code compares against them, so every member carries its value explicitly. The names matter
// too: a square kind's name is the path of its block template ("Blocks/SolidBlock") and a
// booster's name is the settings key of how many the player owns. Each enumeration therefore has
// a table of (name, value) pairs, which gives text for a value, a value for a text, and the check
// that a stored number is one of the declared ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace gumdrop::level {

/// The kind of a piece on the field.
enum class ItemsTypes : int32_t {
  NONE = 0,
  MULTICOLOR = 1,
  MARMALADE = 2,
  PACKAGE = 3,
  VERTICAL_STRIPED = 4,
  HORIZONTAL_STRIPED = 5,
  INGREDIENT = 6,
  SPIRAL = 7,
  TimeBomb = 8,
};

/// The kind of a square and of each block layer on it.
enum class SquareTypes : int32_t {
  NONE = 0,
  EmptySquare = 1,
  SugarSquare = 2,
  WireBlock = 3,
  SolidBlock = 4,
  ThrivingBlock = 5,
  JellyBlock = 6,
  SpiralBlock = 7,
  UndestrBlock = 8,
  BigBlock = 9,
  Marshmello = 10,
  ChocoSpread = 11,
};

/// What a spawning square may throw in besides ordinary items. Numbered apart from ItemsTypes;
/// the two are matched by name.
enum class Spawners : int32_t {
  None = 0,
  SpiralBlock = 1,
  TimeBomb = 2,
  Ingredient = 3,
  HORIZONTAL_STRIPED = 4,
  VERTICAL_STRIPED = 5,
  MARMALADE = 6,
  MULTICOLOR = 7,
};

/// The two ingredient kinds (a square's ingredient kind; the square class re-exports it).
enum class IngredientType : int32_t {
  ingredient_01 = 0,
  ingredient_02 = 1,
};

/// The side a spawner's items enter from, used to turn its picture.
enum class RotationType : int32_t {
  Top = 0,
  Bottom = 1,
  Left = 2,
  right = 3,
};

/// Direction argument of the match search around one square.
enum class FindSeparating : int32_t {
  NONE = 0,
  HORIZONTAL = 1,
  VERTICAL = 2,
};

/// State of the level controller.
enum class GameState : int32_t {
  Map = 0,
  PrepareGame = 1,
  RegenLevel = 2,
  Tutorial = 3,
  Pause = 4,
  Playing = 5,
  PreFailed = 6,
  GameOver = 7,
  ChangeSubLevel = 8,
  PreWinAnimations = 9,
  Win = 10,
  WaitForPopup = 11,
  WaitAfterClose = 12,
  BlockedGame = 13,
  BombFailed = 14,
};

/// Kind of a level's limit: moves or seconds.
enum class LIMIT : int32_t {
  MOVES = 0,
  TIME = 1,
};

/// Boosters; the name is the settings key of the owned count.
enum class BoostType : int32_t {
  ExtraMoves = 0,
  Packages = 1,
  Stripes = 2,
  ExtraTime = 3,
  Bomb = 4,
  MulticolorCandy = 5,
  FreeMove = 6,
  ExplodeArea = 7,
  Marmalade = 8,
  None = 9,
};

/// What a rewarded advert pays out.
enum class RewardsType : int32_t {
  GetLifes = 0,
  GetGems = 1,
  GetGoOn = 2,
  FreeAction = 3,
  NONE = 4,
};

/// The action by which a level goal counts.
enum class CollectingTypes : int32_t {
  Destroy = 0,
  ReachBottom = 1,
  Spread = 2,
  Clear = 3,
};

/// Where a goal's required amount comes from.
enum class SetCount : int32_t {
  Manually = 0,
  FromLevel = 1,
};

/// Shape of a combination found by the move finder.
enum class CombineType : int32_t {
  LShape = 0,
  VShape = 1,
};

/// How the level map shows stars.
enum class StarsType : int32_t {
  Separated = 0,
  Solid = 1,
};

/// How the map's player marker moves between levels.
enum class TranslationType : int32_t {
  Teleportation = 0,
  Walk = 1,
};

template <class E>
struct EnumMember {
  std::string_view name;
  E value;
};

/// Names and values of an enumeration, in declaration order. Specialised for every enumeration
/// above; `kMembers` is a std::array of EnumMember<E>.
template <class E>
struct EnumTable;

#define GUMDROP_ENUM_TABLE(E, TYPE_NAME, ...)                       \
  template <>                                                       \
  struct EnumTable<E> {                                             \
    using M = EnumMember<E>;                                        \
    static constexpr std::string_view kTypeName = TYPE_NAME;        \
    static constexpr auto kMembers = std::to_array<M>(__VA_ARGS__); \
  }

GUMDROP_ENUM_TABLE(ItemsTypes, "ItemsTypes",
                   {{"NONE", ItemsTypes::NONE},
                    {"MULTICOLOR", ItemsTypes::MULTICOLOR},
                    {"MARMALADE", ItemsTypes::MARMALADE},
                    {"PACKAGE", ItemsTypes::PACKAGE},
                    {"VERTICAL_STRIPED", ItemsTypes::VERTICAL_STRIPED},
                    {"HORIZONTAL_STRIPED", ItemsTypes::HORIZONTAL_STRIPED},
                    {"INGREDIENT", ItemsTypes::INGREDIENT},
                    {"SPIRAL", ItemsTypes::SPIRAL},
                    {"TimeBomb", ItemsTypes::TimeBomb}});
GUMDROP_ENUM_TABLE(SquareTypes, "SquareTypes",
                   {{"NONE", SquareTypes::NONE},
                    {"EmptySquare", SquareTypes::EmptySquare},
                    {"SugarSquare", SquareTypes::SugarSquare},
                    {"WireBlock", SquareTypes::WireBlock},
                    {"SolidBlock", SquareTypes::SolidBlock},
                    {"ThrivingBlock", SquareTypes::ThrivingBlock},
                    {"JellyBlock", SquareTypes::JellyBlock},
                    {"SpiralBlock", SquareTypes::SpiralBlock},
                    {"UndestrBlock", SquareTypes::UndestrBlock},
                    {"BigBlock", SquareTypes::BigBlock},
                    {"Marshmello", SquareTypes::Marshmello},
                    {"ChocoSpread", SquareTypes::ChocoSpread}});
GUMDROP_ENUM_TABLE(Spawners, "Spawners",
                   {{"None", Spawners::None},
                    {"SpiralBlock", Spawners::SpiralBlock},
                    {"TimeBomb", Spawners::TimeBomb},
                    {"Ingredient", Spawners::Ingredient},
                    {"HORIZONTAL_STRIPED", Spawners::HORIZONTAL_STRIPED},
                    {"VERTICAL_STRIPED", Spawners::VERTICAL_STRIPED},
                    {"MARMALADE", Spawners::MARMALADE},
                    {"MULTICOLOR", Spawners::MULTICOLOR}});
GUMDROP_ENUM_TABLE(IngredientType, "IngredientType",
                   {{"ingredient_01", IngredientType::ingredient_01},
                    {"ingredient_02", IngredientType::ingredient_02}});
GUMDROP_ENUM_TABLE(RotationType, "RotationType",
                   {{"Top", RotationType::Top},
                    {"Bottom", RotationType::Bottom},
                    {"Left", RotationType::Left},
                    {"right", RotationType::right}});
GUMDROP_ENUM_TABLE(FindSeparating, "FindSeparating",
                   {{"NONE", FindSeparating::NONE},
                    {"HORIZONTAL", FindSeparating::HORIZONTAL},
                    {"VERTICAL", FindSeparating::VERTICAL}});
GUMDROP_ENUM_TABLE(GameState, "GameState",
                   {{"Map", GameState::Map},
                    {"PrepareGame", GameState::PrepareGame},
                    {"RegenLevel", GameState::RegenLevel},
                    {"Tutorial", GameState::Tutorial},
                    {"Pause", GameState::Pause},
                    {"Playing", GameState::Playing},
                    {"PreFailed", GameState::PreFailed},
                    {"GameOver", GameState::GameOver},
                    {"ChangeSubLevel", GameState::ChangeSubLevel},
                    {"PreWinAnimations", GameState::PreWinAnimations},
                    {"Win", GameState::Win},
                    {"WaitForPopup", GameState::WaitForPopup},
                    {"WaitAfterClose", GameState::WaitAfterClose},
                    {"BlockedGame", GameState::BlockedGame},
                    {"BombFailed", GameState::BombFailed}});
GUMDROP_ENUM_TABLE(LIMIT, "LIMIT", {{"MOVES", LIMIT::MOVES}, {"TIME", LIMIT::TIME}});
GUMDROP_ENUM_TABLE(BoostType, "BoostType",
                   {{"ExtraMoves", BoostType::ExtraMoves},
                    {"Packages", BoostType::Packages},
                    {"Stripes", BoostType::Stripes},
                    {"ExtraTime", BoostType::ExtraTime},
                    {"Bomb", BoostType::Bomb},
                    {"MulticolorCandy", BoostType::MulticolorCandy},
                    {"FreeMove", BoostType::FreeMove},
                    {"ExplodeArea", BoostType::ExplodeArea},
                    {"Marmalade", BoostType::Marmalade},
                    {"None", BoostType::None}});
GUMDROP_ENUM_TABLE(RewardsType, "RewardsType",
                   {{"GetLifes", RewardsType::GetLifes},
                    {"GetGems", RewardsType::GetGems},
                    {"GetGoOn", RewardsType::GetGoOn},
                    {"FreeAction", RewardsType::FreeAction},
                    {"NONE", RewardsType::NONE}});
GUMDROP_ENUM_TABLE(CollectingTypes, "CollectingTypes",
                   {{"Destroy", CollectingTypes::Destroy},
                    {"ReachBottom", CollectingTypes::ReachBottom},
                    {"Spread", CollectingTypes::Spread},
                    {"Clear", CollectingTypes::Clear}});
GUMDROP_ENUM_TABLE(SetCount, "SetCount",
                   {{"Manually", SetCount::Manually}, {"FromLevel", SetCount::FromLevel}});
GUMDROP_ENUM_TABLE(CombineType, "CombineType",
                   {{"LShape", CombineType::LShape}, {"VShape", CombineType::VShape}});
GUMDROP_ENUM_TABLE(StarsType, "StarsType",
                   {{"Separated", StarsType::Separated}, {"Solid", StarsType::Solid}});
GUMDROP_ENUM_TABLE(TranslationType, "TranslationType",
                   {{"Teleportation", TranslationType::Teleportation},
                    {"Walk", TranslationType::Walk}});

#undef GUMDROP_ENUM_TABLE

/// The member's name as declared, or "" for a value that is not a member.
template <class E>
constexpr std::string_view EnumName(E value) {
  for (const auto& m : EnumTable<E>::kMembers)
    if (m.value == value) return m.name;
  return {};
}

/// The member with exactly this name (case matters: "right", "TimeBomb").
template <class E>
constexpr std::optional<E> EnumParse(std::string_view name) {
  for (const auto& m : EnumTable<E>::kMembers)
    if (m.name == name) return m.value;
  return std::nullopt;
}

/// True when a stored number is one of the declared values.
template <class E>
constexpr bool EnumIsValid(int64_t raw) {
  for (const auto& m : EnumTable<E>::kMembers)
    if (static_cast<int64_t>(m.value) == raw) return true;
  return false;
}

template <class E>
constexpr int32_t EnumValue(E value) {
  return static_cast<int32_t>(value);
}

/// Resource path of a block kind's object template: "Blocks/" followed by the kind's name.
/// `NONE` and `EmptySquare` have no template file, so loading their path yields no block.
inline std::string BlockTemplatePath(SquareTypes type) {
  return "Blocks/" + std::string(EnumName(type));
}

/// Settings key under which the owned count of a booster kind is stored.
inline std::string BoosterKey(BoostType type) {
  return std::string(EnumName(type));
}

}  // namespace gumdrop::level
