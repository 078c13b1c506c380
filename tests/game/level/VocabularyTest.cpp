/*
 * Pins the level enumerations to their spelling and to the integers they are stored as. A shared
 * template checks EnumName, EnumParse and EnumIsValid against each enumeration's own table. The
 * tests with literal numbers and names then catch changes that a round trip can't see, because a
 * renumbered or renamed member would still agree with itself in both directions.
 */
#include <gtest/gtest.h>

#include "level/Vocabulary.h"

using namespace gumdrop::level;

namespace {

// Every enumeration: its names survive a trip through text, and only declared numbers are valid.
template <class E>
void ExpectNamesRoundTrip() {
  for (const auto& m : EnumTable<E>::kMembers) {
    EXPECT_EQ(EnumName(m.value), m.name) << EnumTable<E>::kTypeName;
    // A failed assertion leaves only this function, so the calling test still goes on to the next
    // enumeration.
    ASSERT_TRUE(EnumParse<E>(m.name).has_value()) << m.name;
    EXPECT_EQ(*EnumParse<E>(m.name), m.value) << m.name;
  }
  // Probes one step outside each end. The upper probe equals the member count, so it expects the
  // numbers to run from 0 without gaps: three members would be 0 to 2, and 3 must be invalid.
  EXPECT_FALSE(EnumIsValid<E>(-1)) << EnumTable<E>::kTypeName;
  EXPECT_FALSE(EnumIsValid<E>(static_cast<int64_t>(EnumTable<E>::kMembers.size())))
      << EnumTable<E>::kTypeName;
  static_assert(sizeof(E) == 4, "stored as 32-bit integers");
  static_assert(std::is_signed_v<std::underlying_type_t<E>>);
}

}  // namespace

TEST(Vocabulary, EveryEnumerationRoundTripsThroughItsNames) {
  ExpectNamesRoundTrip<ItemsTypes>();
  ExpectNamesRoundTrip<SquareTypes>();
  ExpectNamesRoundTrip<Spawners>();
  ExpectNamesRoundTrip<IngredientType>();
  ExpectNamesRoundTrip<RotationType>();
  ExpectNamesRoundTrip<FindSeparating>();
  ExpectNamesRoundTrip<GameState>();
  ExpectNamesRoundTrip<LIMIT>();
  ExpectNamesRoundTrip<BoostType>();
  ExpectNamesRoundTrip<RewardsType>();
  ExpectNamesRoundTrip<CollectingTypes>();
  ExpectNamesRoundTrip<SetCount>();
  ExpectNamesRoundTrip<CombineType>();
  ExpectNamesRoundTrip<StarsType>();
  ExpectNamesRoundTrip<TranslationType>();
}

// Names shared between enumerations do not share numbers: HORIZONTAL_STRIPED is 5 as an item but 4
// as a spawner, and VERTICAL_STRIPED is the reverse. A plain cast from one to the other would swap
// the two.
TEST(Vocabulary, StoredNumbersAreTheDeclaredOnes) {
  struct Case {
    int32_t actual, expected;
    const char* what;
  } cases[] = {
      {EnumValue(ItemsTypes::MARMALADE), 2, "MARMALADE"},
      {EnumValue(ItemsTypes::VERTICAL_STRIPED), 4, "VERTICAL_STRIPED"},
      {EnumValue(ItemsTypes::HORIZONTAL_STRIPED), 5, "item HORIZONTAL_STRIPED"},
      {EnumValue(ItemsTypes::TimeBomb), 8, "item TimeBomb"},
      {EnumValue(Spawners::HORIZONTAL_STRIPED), 4, "spawner HORIZONTAL_STRIPED"},
      {EnumValue(Spawners::VERTICAL_STRIPED), 5, "spawner VERTICAL_STRIPED"},
      {EnumValue(Spawners::MULTICOLOR), 7, "spawner MULTICOLOR"},
      {EnumValue(SquareTypes::ChocoSpread), 11, "ChocoSpread"},
      {EnumValue(SquareTypes::Marshmello), 10, "Marshmello"},
      {EnumValue(GameState::BombFailed), 14, "BombFailed"},
      {EnumValue(GameState::WaitForPopup), 11, "WaitForPopup"},
      {EnumValue(BoostType::None), 9, "booster None"},
      {EnumValue(BoostType::Marmalade), 8, "booster Marmalade"},
      {EnumValue(RewardsType::NONE), 4, "reward NONE"},
      {EnumValue(RotationType::right), 3, "right"},
      {EnumValue(CollectingTypes::Clear), 3, "Clear"},
      {EnumValue(SetCount::FromLevel), 1, "FromLevel"},
      {EnumValue(LIMIT::TIME), 1, "TIME"},
      {EnumValue(IngredientType::ingredient_02), 1, "ingredient_02"},
      {EnumValue(TranslationType::Walk), 1, "Walk"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(Vocabulary, NamesAreSpelledExactlyAndCaseMatters) {
  EXPECT_EQ(EnumName(SquareTypes::UndestrBlock), "UndestrBlock");
  EXPECT_EQ(EnumName(RotationType::right), "right");
  EXPECT_FALSE(EnumParse<RotationType>("Right").has_value());
  EXPECT_FALSE(EnumParse<ItemsTypes>("TIMEBOMB").has_value());
  // The lookup has to cope with numbers outside the table and answers with an empty name.
  EXPECT_EQ(EnumName(static_cast<SquareTypes>(42)), "") << "a stray number has no name";
}

// The path and the key are derived from the member's name, so renaming a member also changes the
// template path and the booster key.
TEST(Vocabulary, BlockTemplateAndBoosterKeyAreTheMemberNames) {
  EXPECT_EQ(BlockTemplatePath(SquareTypes::SolidBlock), "Blocks/SolidBlock");
  EXPECT_EQ(BlockTemplatePath(SquareTypes::Marshmello), "Blocks/Marshmello");
  EXPECT_EQ(BoosterKey(BoostType::MulticolorCandy), "MulticolorCandy");
  EXPECT_EQ(BoosterKey(BoostType::ExtraMoves), "ExtraMoves");
}
