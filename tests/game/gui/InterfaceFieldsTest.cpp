// The interface components' template fields: a booster button, the booster shop's offers and a
// notice read what a designer writes, clones keep it, and wrong values are named.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameScenes.h"
#include "gui/BoostIcon.h"
#include "gui/BoostShop.h"
#include "gui/Notice.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::gui {
namespace {

using engine::SceneObject;
using level::BoostType;

// Builds small interface templates from JSON text and checks what their components hold
// afterwards. Each test passes its text through Build, which returns the template object, or null
// with the reasons in errors when a field is wrong. The tests of good fields then instantiate the
// template and read the clone, so they cover reading and cloning together. The last test works the
// other way round: every row of its table must be refused with a message that names the faulty
// field. The world they build in is made anew for each test.
class InterfaceFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    // The JSON names its components by text, such as "BoostIcon", so the game's types are
    // registered before a test builds its first template.
    core::RegisterGameTypes();
    world = std::make_unique<engine::World>();
  }
  // The path passed on is the name that heads the error messages, as in "UI/T.json: components[0]:
  // ...", so the table of wrong fields depends on it. Text that is not valid JSON makes parse
  // throw rather than add to errors, so errors tells only of mistakes in the template itself.
  SceneObject* Build(const std::string& text, std::vector<std::string>& errors) {
    return engine::BuildTemplate(*world, nlohmann::json::parse(text), "UI/T.json", errors);
  }
  std::unique_ptr<engine::World> world;
};

TEST_F(InterfaceFieldsTest, ABoosterButtonFindsItsPartsInItsClone) {
  std::vector<std::string> errors;
  SceneObject* t = Build(R"({
    "name": "BoostBomb", "active": false,
    "components": [ { "type": "BoostIcon", "boostType": "Bomb", "boostCount": "Counter/Count",
                      "counter": "Counter", "plus": "Plus", "check": "Check", "Lock": "Lock",
                      "Indicator": "Indicator" } ],
    "children": [ { "name": "Indicator" },
                  { "name": "Counter", "children": [
                      { "name": "Count", "components": [ { "type": "TextLabel" } ] } ] },
                  { "name": "Plus" }, { "name": "Check" }, { "name": "Lock" } ]
  })",
                         errors);
  // The streamed message is evaluated only when the assertion fails, so errors.front() is not
  // called on the empty list of a good template.
  ASSERT_NE(t, nullptr) << errors.front();
  SceneObject* c = world->Instantiate(t);
  auto* icon = c->GetComponent<BoostIcon>();
  EXPECT_EQ(icon->type, BoostType::Bomb);
  // The expected parts are looked up under the clone c, not the template t: a reference that still
  // pointed into the template would fail here. The path "Counter/Count" leads from the root
  // through Counter to its child, and since boostCount holds a TextLabel, the component on that
  // object is compared and not the object.
  EXPECT_EQ(icon->boostCount.get(), c->Find("Counter/Count")->GetComponent<engine::TextLabel>());
  EXPECT_EQ(icon->counter.get(), c->Find("Counter"));
  EXPECT_EQ(icon->plus.get(), c->Find("Plus"));
  EXPECT_EQ(icon->check.get(), c->Find("Check"));
  EXPECT_EQ(icon->Lock.get(), c->Find("Lock"));
  EXPECT_EQ(icon->Indicator.get(), c->Find("Indicator"));
}

TEST_F(InterfaceFieldsTest, TheShopsOffersAndPicturesLoadInOrder) {
  std::vector<std::string> errors;
  SceneObject* t = Build(R"({
    "name": "BoostShop", "active": false,
    "components": [ { "type": "BoostShop", "boostName": "Image/Name",
                      "description": "Image/Description", "boostProducts": [
      { "boostType": "ExtraMoves", "icon": "Sprites/Boosts/ExtraMoves", "name": "Extra moves",
        "description": "Five more", "count": 3, "GemPrices": 30,
        "boostIconObject": "Image/IconExtraMoves" },
      { "boostType": "Packages", "name": "Wrapped", "count": 2, "GemPrices": 0 } ] } ],
    "children": [ { "name": "Image", "children": [
      { "name": "IconExtraMoves" },
      { "name": "Name", "components": [ { "type": "TextLabel" } ] },
      { "name": "Description", "components": [ { "type": "TextLabel" } ] } ] } ]
  })",
                         errors);
  ASSERT_NE(t, nullptr) << errors.front();
  SceneObject* c = world->Instantiate(t);
  auto* shop = c->GetComponent<BoostShop>();
  ASSERT_EQ(shop->boostProducts.size(), 2u);
  const BoostProduct& moves = shop->boostProducts[0];
  EXPECT_EQ(moves.boostType, BoostType::ExtraMoves);
  EXPECT_EQ(moves.icon, "Sprites/Boosts/ExtraMoves");
  EXPECT_EQ(moves.name, "Extra moves");
  EXPECT_EQ(moves.description, "Five more");
  EXPECT_EQ(moves.count, 3);
  EXPECT_EQ(moves.GemPrices, 30);
  EXPECT_EQ(moves.boostIconObject.get(), c->Find("Image/IconExtraMoves"));
  // The address is compared, not the content: the lookup by kind must hand out the shop's own
  // entry, here the second one written, at index 1.
  EXPECT_EQ(shop->ProductFor(BoostType::Packages), &shop->boostProducts[1]);
  // The Packages offer leaves out its icon object, which is allowed and reads as null. Its price
  // of 0 is accepted as well, while the table of wrong fields has -5 refused.
  EXPECT_EQ(shop->boostProducts[1].boostIconObject.get(), nullptr);
  EXPECT_EQ(shop->boostName.get(), c->Find("Image/Name")->GetComponent<engine::TextLabel>());
  EXPECT_EQ(shop->description.get(),
            c->Find("Image/Description")->GetComponent<engine::TextLabel>());
}

TEST_F(InterfaceFieldsTest, ANoticeStaysUpForItsSeconds) {
  std::vector<std::string> errors;
  SceneObject* t = Build(R"({"components": [ { "type": "Notice", "seconds": 2.5 } ]})", errors);
  ASSERT_NE(t, nullptr) << errors.front();
  EXPECT_FLOAT_EQ(world->Instantiate(t)->GetComponent<Notice>()->seconds, 2.5f);
}

// Each row is one component that must fail to build. The text in expect is a part of the message,
// so some rows spell out the whole place from the file name on and others only the end of it.
// Places count from 0: of two offers for Bomb the second is blamed, as boostProducts[1].
TEST_F(InterfaceFieldsTest, WrongFieldsAreNamedWithTheirPlace) {
  struct Case {
    const char* component;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"type": "BoostIcon", "boostType": "Bom"})",
       "UI/T.json: components[0]: boostType: no booster kind named \"Bom\" (the kinds: ExtraMoves, "
       "Packages, Stripes, ExtraTime, Bomb, MulticolorCandy, FreeMove, ExplodeArea, Marmalade)"},
      {R"({"type": "BoostIcon", "boostType": "None"})",
       "boostType: no booster kind named \"None\""},
      {R"({"type": "BoostIcon", "boostType": 4})", "boostType: expected a text"},
      {R"({"type": "BoostIcon", "Lock": "Nowhere"})",
       "UI/T.json: components[0].Lock: no matching object at path \"Nowhere\""},
      {R"({"type": "BoostIcon", "boostCount": ""})",
       "components[0].boostCount: no matching object at path \"\""},  // the root has no TextLabel
      {R"({"type": "BoostIcon", "lock": "Lock"})", "lock: is not a field of this component"},
      {R"({"type": "BoostShop", "boostProducts": {}})", "boostProducts: expected an array"},
      {R"({"type": "BoostShop", "boostProducts": [ {"name": "x"} ]})",
       "boostProducts[0]: an offer needs a \"boostType\""},
      {R"({"type": "BoostShop", "boostProducts": [ {"boostType": "Bomb", "count": 0} ]})",
       "boostProducts[0].count: an offer sells 1 or more"},
      {R"({"type": "BoostShop", "boostProducts": [ {"boostType": "Bomb", "GemPrices": -5} ]})",
       "boostProducts[0].GemPrices: a price can't be negative"},
      {R"({"type": "BoostShop", "boostProducts": [ {"boostType": "Bomb"}, {"boostType": "Bomb"} ]})",
       "boostProducts[1].boostType: a second offer for Bomb"},
      {R"({"type": "BoostShop", "boostProducts": [ {"boostType": "Bomb", "price": 3} ]})",
       "boostProducts[0].price: is not a field of a booster offer"},
      {R"({"type": "BoostShop", "boostProducts": [ {"boostType": "Bomb", "icon": "../x"} ]})",
       "boostProducts[0].icon: resource path \"../x\""},
      {R"({"type": "Notice", "seconds": 0})", "seconds: a notice must stay up for some time"},
      {R"({"type": "Notice", "seconds": "long"})", "seconds: expected a number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // The component is set in a template with no name and no children. That is why the path
    // "Nowhere" finds nothing, and why an empty path, which means the root, finds an object
    // without a TextLabel.
    SceneObject* t = Build(std::string(R"({"components": [)") + c.component + "]}", errors);
    EXPECT_EQ(t, nullptr) << c.component;
    // Without this stop an empty list would be indexed just below. It ends the whole test, whereas
    // the EXPECT checks around it let the remaining rows run.
    ASSERT_FALSE(errors.empty()) << c.component;
    EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace gumdrop::gui
