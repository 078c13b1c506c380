/*
 * Reads typed values out of level JSON, reporting problems at the key or element concerned. Values
 * are first read into a local and assigned to the caller's variable only once accepted, so a
 * rejected single value leaves the default in place. Lists differ: bad entries are dropped and the
 * good ones kept.
 */
#include "level/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gumdrop/engine/Resources.h"

namespace gumdrop::level {

// False only when the value isn't an object. Unknown and null fields are reported but still return
// true, so the caller goes on reading and can report more problems in one pass.
bool JsonFields::Object(const Reader& r, std::initializer_list<const char*> known) {
  if (!r.ExpectObject()) return false;
  for (const auto& item : r.json().items()) {
    const std::string& key = item.key();
    const nlohmann::json& value = item.value();
    bool isKnown =
        std::any_of(known.begin(), known.end(), [&key](const char* k) { return key == k; });
    if (!isKnown) {
      r.ErrorAt(key.c_str(), "unknown field");
    } else if (value.is_null()) {
      r.ErrorAt(key.c_str(), "null is not allowed; leave the field out for its default");
    }
  }
  return true;
}

void JsonFields::GetVector2Int(const Reader& r, const char* key, Vector2Int& out) {
  if (Present(r, key)) AsVector2Int(r.Child(key), out);
}

void JsonFields::AsVector2Int(const Reader& e, Vector2Int& out) {
  const nlohmann::json& v = e.json();
  int32_t c[2] = {0, 0};
  std::string why;
  if (v.is_array() && v.size() == 2) {
    for (size_t i = 0; i < 2; ++i)
      if (!Reader::Convert(v[i], c[i], why)) {
        e.Element(i).Error(why);
        return;
      }
  } else if (v.is_object() && v.size() == 2 && v.contains("x") && v.contains("y")) {
    static const char* kKeys[2] = {"x", "y"};
    for (size_t i = 0; i < 2; ++i)
      if (!Reader::Convert(v[kKeys[i]], c[i], why)) {
        e.ErrorAt(kKeys[i], why);
        return;
      }
  } else {
    e.Error("expected two whole numbers [x, y], found " +
            (v.is_array() ? "an array of " + std::to_string(v.size()) : Reader::TypeName(v)));
    return;
  }
  out = {c[0], c[1]};
}

void JsonFields::GetRect(const Reader& r, const char* key, engine::Rect& out) {
  if (!Present(r, key)) return;
  Reader rect = r.Child(key);
  if (!Object(rect, {"x", "y", "width", "height"})) return;
  // Starts from the current value, so sides left out of the JSON keep it.
  engine::Rect tmp = out;
  // A grown error count after the four reads means a side failed, and then the whole rectangle is
  // dropped. An unknown key reported by Object is already in this count and doesn't hold the
  // result back.
  size_t before = rect.errors() ? rect.errors()->size() : 0;
  rect.Get("x", tmp.x);
  rect.Get("y", tmp.y);
  rect.Get("width", tmp.width);
  rect.Get("height", tmp.height);
  if (!rect.errors() || rect.errors()->size() == before) out = tmp;
}

void JsonFields::GetInt(const Reader& r, const char* key, int32_t& out, int64_t lo, int64_t hi) {
  if (!Present(r, key)) return;
  int32_t v = out;
  if (!r.Get(key, v)) return;
  if (v < lo || v > hi) {
    // An int32_t can't exceed INT32_MAX, so the message then names only the lower bound, as in "at
    // least 0".
    std::string range = hi == INT32_MAX
                            ? "at least " + std::to_string(lo)
                            : "from " + std::to_string(lo) + " to " + std::to_string(hi);
    r.ErrorAt(key, "value " + std::to_string(v) + " is out of range (" + range + ")");
    return;
  }
  out = v;
}

void JsonFields::GetFloat(const Reader& r, const char* key, float& out, double lo, double hi) {
  if (!Present(r, key)) return;
  float v = out;
  if (!r.Get(key, v)) return;
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
  if (!(v >= lo && v <= hi)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "value %g is out of range (from %g to %g)",
                  static_cast<double>(v), lo, hi);
    r.ErrorAt(key, buf);
    return;
  }
  out = v;
}

void JsonFields::GetPath(const Reader& r, const char* key, std::string& out, ResourceRef::Kind kind,
                         std::vector<ResourceRef>* refs) {
  if (!Present(r, key)) return;
  std::string v;
  if (!r.Get(key, v)) return;
  // An empty string is accepted and clears `out`, with no path check and no reference recorded.
  if (!v.empty()) {
    if (engine::Status st = engine::Resources::CheckPath(v); !st) {
      r.ErrorAt(key, st.error());
      return;
    }
    // Recorded only after the path check passes; `v` is copied here because it is moved into `out`
    // below.
    if (refs) refs->push_back({kind, r.file(), r.Child(key).path(), v});
  }
  out = std::move(v);
}

void JsonFields::GetPathList(const Reader& r, const char* key, std::vector<std::string>& out,
                             ResourceRef::Kind kind, std::vector<ResourceRef>* refs) {
  if (!Present(r, key)) return;
  Reader list = r.Child(key);
  if (!list.ExpectArray()) return;
  std::vector<std::string> tmp;
  for (size_t i = 0; i < list.Size(); ++i) {
    Reader e = list.Element(i);
    std::string v;
    // A bad entry is skipped and the rest are still checked: a good path, an empty one and another
    // good one report one error and store two paths, so later entries move up.
    if (!e.As(v)) continue;
    if (v.empty()) {
      e.Error("empty resource path");
      continue;
    }
    if (engine::Status st = engine::Resources::CheckPath(v); !st) {
      e.Error(st.error());
      continue;
    }
    if (refs) refs->push_back({kind, r.file(), e.path(), v});
    tmp.push_back(std::move(v));
  }
  // Replaces the previous list even when no entry was accepted.
  out = std::move(tmp);
}

}  // namespace gumdrop::level
