// Helpers for reading level and goal records on top of engine::JsonReader: unknown and null
// fields, integer pairs, rectangles, enumerations, lists of records, ranges and resource paths.
//
// Every record field is optional and keeps its default when left out; a field that is present
// must have the right type. Unknown fields are reported, because a misspelt field would
// otherwise silently keep its default.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Math.h"
#include "level/ResourceRef.h"
#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::level {

class JsonFields {
 public:
  using Reader = engine::JsonReader;

  /// Requires an object and reports every field not in `known` and every null field.
  static bool Object(const Reader& r, std::initializer_list<const char*> known);

  /// True when the field is there (null fields were already reported by Object).
  static bool Present(const Reader& r, const char* key) {
    return r.Has(key) && !r.json()[key].is_null();
  }

  static void GetVector2Int(const Reader& r, const char* key, Vector2Int& out);
  /// The reader's own value as [x, y] (or {"x", "y"}).
  static void AsVector2Int(const Reader& e, Vector2Int& out);
  static void GetRect(const Reader& r, const char* key, engine::Rect& out);

  template <class E>
  static void GetEnum(const Reader& r, const char* key, E& out) {
    r.GetEnum(key, out, [](int32_t v) { return EnumIsValid<E>(v); });
  }

  /// An integer within [lo, hi].
  static void GetInt(const Reader& r, const char* key, int32_t& out, int64_t lo = INT32_MIN,
                     int64_t hi = INT32_MAX);
  /// A number within [lo, hi].
  static void GetFloat(const Reader& r, const char* key, float& out, double lo, double hi);

  /// A resource path ("" = none); recorded in `refs` for the checker when not empty.
  static void GetPath(const Reader& r, const char* key, std::string& out, ResourceRef::Kind kind,
                      std::vector<ResourceRef>* refs);
  static void GetPathList(const Reader& r, const char* key, std::vector<std::string>& out,
                          ResourceRef::Kind kind, std::vector<ResourceRef>* refs);

  /// Exactly N booleans / integers.
  template <size_t N>
  static void GetBoolArray(const Reader& r, const char* key, std::array<bool, N>& out) {
    GetFixed(r, key, out);
  }
  template <size_t N>
  static void GetIntArray(const Reader& r, const char* key, std::array<int32_t, N>& out) {
    GetFixed(r, key, out);
  }

  /// A list of records, each read by `readOne(elementReader, record)`.
  template <class T, class F>
  static void GetList(const Reader& r, const char* key, std::vector<T>& out, F&& readOne) {
    if (!Present(r, key)) return;
    Reader list = r.Child(key);
    if (!list.ExpectArray()) return;
    std::vector<T> tmp;
    tmp.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) {
      T item{};
      readOne(list.Element(i), item);
      tmp.push_back(std::move(item));
    }
    out = std::move(tmp);
  }

  static nlohmann::json Write(Vector2Int v) { return nlohmann::json::array({v.x, v.y}); }
  static nlohmann::json Write(engine::Vec2 v) { return nlohmann::json::array({v.x, v.y}); }
  static nlohmann::json Write(const engine::Rect& r) {
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
  }
  template <class E>
  static nlohmann::json WriteEnum(E v) {
    return EnumValue(v);
  }

 private:
  template <class T, size_t N>
  static void GetFixed(const Reader& r, const char* key, std::array<T, N>& out) {
    if (!Present(r, key)) return;
    const nlohmann::json& v = r.json()[key];
    if (!v.is_array() || v.size() != N) {
      r.ErrorAt(key, "expected an array of " + std::to_string(N) + " values, found " +
                         (v.is_array() ? "an array of " + std::to_string(v.size())
                                       : Reader::TypeName(v)));
      return;
    }
    std::array<T, N> tmp = out;
    for (size_t i = 0; i < N; ++i) {
      std::string why;
      if (!Reader::Convert(v[i], tmp[i], why)) {
        r.Child(key).Element(i).Error(why);
        return;
      }
    }
    out = tmp;
  }
};

}  // namespace gumdrop::level
