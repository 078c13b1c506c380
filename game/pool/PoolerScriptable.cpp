/*
 * Turns the pool settings asset into rows and back again. FromJson gathers every problem it meets
 * in the caller's error list and hands over a result only if it added none, while ToJson writes
 * the same keys that FromJson reads. Register ties FromJson to the type in the resource store, so
 * it must run before the asset is first loaded.
 */
#include "pool/PoolerScriptable.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "level/JsonFields.h"

namespace gumdrop::pool {

using level::JsonFields;

std::unique_ptr<PoolerScriptable> PoolerScriptable::FromJson(const nlohmann::json& json,
                                                             const std::string& file,
                                                             std::vector<std::string>& errors) {
  engine::JsonReader r(json, file, &errors);
  // The list may already hold errors from elsewhere, so success is judged by growth from this
  // count, not by emptiness.
  const size_t before = errors.size();
  if (!JsonFields::Object(r, {"itemsToPool"})) return nullptr;
  auto s = std::make_unique<PoolerScriptable>();
  if (JsonFields::Present(r, "itemsToPool")) {
    engine::JsonReader list = r.Child("itemsToPool");
    if (list.ExpectArray()) {
      for (size_t i = 0; i < list.Size(); ++i) {
        engine::JsonReader e = list.Element(i);
        // A bad row is skipped but the loop goes on, so one load reports the problems of all rows.
        if (!JsonFields::Object(
                e, {"objectToPool", "poolName", "amountToPool", "shouldExpand", "inEditor"}))
          continue;
        ObjectPoolItem row;
        JsonFields::GetPath(e, "objectToPool", row.objectToPoolPath,
                            level::ResourceRef::Kind::Template, nullptr);
        e.Get("poolName", row.poolName);
        int32_t amount = 0;
        JsonFields::GetInt(e, "amountToPool", amount, 0, kMaxAmountToPool);
        row.amountToPool = amount;
        e.Get("shouldExpand", row.shouldExpand);
        e.Get("inEditor", row.inEditor);
        // A row with a faulty field is still added here; the error count check below then discards
        // the whole result.
        s->itemsToPool.push_back(std::move(row));
      }
    }
  }
  if (errors.size() != before) return nullptr;
  return s;
}

nlohmann::json PoolerScriptable::ToJson() const {
  nlohmann::json rows = nlohmann::json::array();
  for (const ObjectPoolItem& row : itemsToPool)
    rows.push_back({{"objectToPool", row.objectToPoolPath},
                    {"poolName", row.poolName},
                    {"amountToPool", row.amountToPool},
                    {"shouldExpand", row.shouldExpand},
                    {"inEditor", row.inEditor}});
  return {{"itemsToPool", rows}};
}

void PoolerScriptable::Register() {
  engine::Resources::RegisterLoader<PoolerScriptable>(&PoolerScriptable::FromJson);
}

}  // namespace gumdrop::pool
