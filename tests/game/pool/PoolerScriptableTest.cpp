// Reading the pool's settings asset: rows as authored, and every wrong field reported with
// where it is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pool/PoolerScriptable.h"

namespace gumdrop::pool {
namespace {

// Feeds JSON documents to PoolerScriptable::FromJson and checks its two outcomes: a settings
// object whose rows keep the document's order, or a null result with messages in the caller's
// error list. The round trip sends the object through ToJson and reads it again, so reader and
// writer have to agree on the format. The broken documents run from a table, one fault each, and
// only the first message is examined.
TEST(PoolerScriptable, RowsAreReadInOrderAndRoundTrip) {
  auto j = nlohmann::json::parse(R"({"itemsToPool": [
      {"objectToPool": "Items/Item", "poolName": "Items", "amountToPool": 90, "shouldExpand": true},
      {"objectToPool": "", "poolName": "Nothing"},
      {"objectToPool": "Prefabs/Effects/Replace", "poolName": "Effects", "amountToPool": 2,
       "inEditor": true}]})");
  std::vector<std::string> errors;
  auto s = PoolerScriptable::FromJson(j, "PoolSettings.json", errors);
  ASSERT_NE(s, nullptr) << (errors.empty() ? "" : errors[0]);
  ASSERT_EQ(s->itemsToPool.size(), 3u);
  EXPECT_EQ(s->itemsToPool[0].objectToPoolPath, "Items/Item");
  EXPECT_EQ(s->itemsToPool[0].amountToPool, 90);
  EXPECT_TRUE(s->itemsToPool[0].shouldExpand);
  EXPECT_TRUE(s->itemsToPool[1].objectToPoolPath.empty()) << "a row without a template is kept";
  // The second row leaves out amountToPool and shouldExpand, so this check and the next pin their
  // defaults, 0 and false.
  EXPECT_EQ(s->itemsToPool[1].amountToPool, 0);
  EXPECT_FALSE(s->itemsToPool[1].shouldExpand);
  EXPECT_TRUE(s->itemsToPool[2].inEditor);
  auto back = PoolerScriptable::FromJson(s->ToJson(), "PoolSettings.json", errors);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ToJson(), s->ToJson());
}

TEST(PoolerScriptable, EachBrokenFieldIsReportedWithItsPlace) {
  struct Case {
    const char* json;
    const char* where;
  };
  // Row indexes count from 0: in the shouldExpand case the empty first row is accepted and the
  // fault is placed at itemsToPool[1]. An unknown key is reported under the spelling found in the
  // document, as with poolname.
  const Case cases[] = {
      {R"([])", "(root)"},
      {R"({"itemsToPool": {}})", "itemsToPool"},
      {R"({"itemsToPool": [3]})", "itemsToPool[0]"},
      {R"({"itemsToPool": [{"amountToPool": -1}]})", "itemsToPool[0].amountToPool"},
      {R"({"itemsToPool": [{"amountToPool": 2.5}]})", "itemsToPool[0].amountToPool"},
      {R"({"itemsToPool": [{"amountToPool": 100000}]})", "itemsToPool[0].amountToPool"},
      {R"({"itemsToPool": [{}, {"shouldExpand": "yes"}]})", "itemsToPool[1].shouldExpand"},
      {R"({"itemsToPool": [{"objectToPool": "../../etc/passwd"}]})", "itemsToPool[0].objectToPool"},
      {R"({"itemsToPool": [{"objectToPool": "/abs/path"}]})", "itemsToPool[0].objectToPool"},
      {R"({"itemsToPool": [{"poolname": "Items"}]})", "itemsToPool[0].poolname"},
      {R"({"itemsToPol": []})", "itemsToPol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> errors;
    auto s = PoolerScriptable::FromJson(nlohmann::json::parse(c.json), "PoolSettings.json", errors);
    EXPECT_EQ(s, nullptr);
    // Has to be an ASSERT, because the lines below index errors[0].
    ASSERT_FALSE(errors.empty());
    // rfind with a start of 0 can match only at position 0, so this tests that the message begins
    // with the asset's name.
    EXPECT_EQ(errors[0].rfind("PoolSettings.json: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.where), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace gumdrop::pool
