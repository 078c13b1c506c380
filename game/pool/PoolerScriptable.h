// The pool's settings asset, "Scriptable/PoolSettings": the list of rows the scene's pool warms
// up and grows from.
//
//   { "itemsToPool": [ { "objectToPool": "Items/Item", "poolName": "Items",
//                        "amountToPool": 90, "shouldExpand": true, "inEditor": false } ] }
//
// Every field of a row is optional; unknown fields, wrong types, negative or absurd counts and
// unsafe template paths are reported and make the asset unusable, so a typo never silently
// empties a pool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "pool/ObjectPoolItem.h"

namespace gumdrop::pool {

struct PoolerScriptable {
  std::vector<ObjectPoolItem> itemsToPool;

  static constexpr const char* kPath = "Scriptable/PoolSettings";
  /// Above this an authored count is a typo, not a pool: warm-up would stall the level start.
  static constexpr int kMaxAmountToPool = 5000;

  static std::unique_ptr<PoolerScriptable> FromJson(const nlohmann::json& json,
                                                    const std::string& file,
                                                    std::vector<std::string>& errors);
  nlohmann::json ToJson() const;
  /// Registers the loader with the resource store (safe to call more than once).
  static void Register();
};

}  // namespace gumdrop::pool
