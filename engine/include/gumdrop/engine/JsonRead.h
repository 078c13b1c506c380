// Checked reading of authored JSON: every field is type- and range-checked, and each problem is
// recorded as "file: json-path: what is wrong". A missing field keeps its default.
//
// nlohmann-json converts silently (3.7 -> 3, 5000000000 wraps), so assets are never read with
// its implicit conversions; loaders go through a JsonReader instead.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Math.h"

namespace gumdrop::engine {

// Pairs one JSON value with the file name and path used to describe it, so a loader can walk a
// document and name each problem precisely. Child and Element step down, handing the file name and
// error list to a new reader with a longer path. Get, Require, As and GetEnum pass the value to
// the Convert overload chosen by the destination's type. Convert knows nothing of paths: it
// returns false with a reason, and the calling reader records that reason under its own path, so
// loading can go on and gather several problems.
class JsonReader {
 public:
  // Keeps pointers to the JSON and the error list, so both must outlive this reader and every
  // reader made from it. With a null `errors`, problems show only in the return values.
  JsonReader(const nlohmann::json& json, std::string file, std::vector<std::string>* errors,
             std::string path = "")
      : j_(&json), file_(std::move(file)), errors_(errors), path_(std::move(path)) {}

  const nlohmann::json& json() const { return *j_; }
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  std::vector<std::string>* errors() const { return errors_; }

  bool IsObject() const { return j_->is_object(); }
  bool IsArray() const { return j_->is_array(); }
  // True also for a key whose value is null; Get and GetEnum test for null separately.
  bool Has(const char* key) const { return j_->is_object() && j_->contains(key); }
  // 0 for anything but an array, so a loop over Element simply does not run on a wrong type.
  size_t Size() const { return j_->is_array() ? j_->size() : 0; }

  /// Records a problem at this reader's path (or at path.key).
  void Error(const std::string& what) const { Report(path_, what); }
  void ErrorAt(const char* key, const std::string& what) const { Report(Join(key), what); }

  /// Requires this value to be an object; records a problem otherwise.
  bool ExpectObject() const {
    if (j_->is_object()) return true;
    Error("expected an object, found " + TypeName(*j_));
    return false;
  }
  bool ExpectArray() const {
    if (j_->is_array()) return true;
    Error("expected an array, found " + TypeName(*j_));
    return false;
  }

  /// A child reader for `key` (null json when missing).
  JsonReader Child(const char* key) const {
    // Static because the child keeps a pointer to its value, and that must stay valid after this
    // call.
    static const nlohmann::json kNull;
    const nlohmann::json& v = Has(key) ? (*j_)[key] : kNull;
    return JsonReader(v, file_, errors_, Join(key));
  }
  // The value must be an array and `i` below Size(): the const index operator does no range check.
  // Paths grow as "items", then "items[2]", then "items[2].id".
  JsonReader Element(size_t i) const {
    return JsonReader((*j_)[i], file_, errors_, path_ + "[" + std::to_string(i) + "]");
  }

  /// Reads `key` into `out` when present; false (and a recorded problem) when present but wrong.
  template <class T>
  bool Get(const char* key, T& out) const {
    // True means "nothing wrong", not "was read": `out` still holds the caller's default here.
    if (!Has(key)) return true;
    const nlohmann::json& v = (*j_)[key];
    if (v.is_null()) return true;
    std::string why;
    if (!Convert(v, out, why)) {
      ReportAt(key, why);
      return false;
    }
    return true;
  }
  /// Like Get, but a missing field is a problem too.
  template <class T>
  bool Require(const char* key, T& out) const {
    if (!Has(key)) {
      ReportAt(key, "is missing");
      return false;
    }
    return Get(key, out);
  }
  /// Reads this value itself.
  template <class T>
  bool As(T& out) const {
    // Null is not skipped as it is in Get; it reaches Convert and is refused there.
    std::string why;
    if (!Convert(*j_, out, why)) {
      Error(why);
      return false;
    }
    return true;
  }
  /// An integer-backed enum with a check that the value is one of the declared ones.
  template <class E, class Valid>
  bool GetEnum(const char* key, E& out, Valid isValid) const {
    // Tested before calling Get, which would return true with `raw` still 0; that 0 would then be
    // taken as the authored value and could replace the default in `out`.
    if (!Has(key) || (*j_)[key].is_null()) return true;
    int32_t raw = 0;
    if (!Get(key, raw)) return false;
    if (!isValid(raw)) {
      ReportAt(key, "value " + std::to_string(raw) + " is not a known member");
      return false;
    }
    out = static_cast<E>(raw);
    return true;
  }

  // The article is part of the name because the result is put straight after "found ".
  static std::string TypeName(const nlohmann::json& v) {
    switch (v.type()) {
      case nlohmann::json::value_t::null:
        return "null";
      case nlohmann::json::value_t::boolean:
        return "a boolean";
      case nlohmann::json::value_t::number_integer:
      case nlohmann::json::value_t::number_unsigned:
        return "an integer";
      case nlohmann::json::value_t::number_float:
        return "a number";
      case nlohmann::json::value_t::string:
        return "a text";
      case nlohmann::json::value_t::array:
        return "an array";
      case nlohmann::json::value_t::object:
        return "an object";
      default:
        return "an unsupported value";
    }
  }

  // Conversions; each says why a value does not fit.
  static bool Convert(const nlohmann::json& v, bool& out, std::string& why) {
    // Strict: the numbers 0 and 1 are refused.
    if (!v.is_boolean()) return Fail(why, "expected true or false, found " + TypeName(v));
    out = v.get<bool>();
    return true;
  }
  template <class I>
  requires(std::is_integral_v<I> &&
           !std::is_same_v<I, bool>) static bool Convert(const nlohmann::json& v, I& out,
                                                         std::string& why) {
    if (v.is_number_integer() || v.is_number_unsigned()) {
      // Unsigned first, since is_number_integer() holds for unsigned values too, and reading one
      // above the int64 maximum as signed would turn it negative.
      if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<I>::max()))
          return Fail(why, "value " + v.dump() + " is out of range");
        out = static_cast<I>(u);
        return true;
      }
      int64_t s = v.get<int64_t>();
      // For an unsigned `I` the minimum is 0, so -1 stops here. The upper limit is compared as
      // uint64_t because the maximum of a uint64_t does not fit int64_t; `s > 0` keeps negatives
      // out of that cast, where they would look huge.
      if (s < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
          (s > 0 &&
           static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<I>::max())))
        return Fail(why, "value " + v.dump() + " is out of range");
      out = static_cast<I>(s);
      return true;
    }
    // Goes by the stored type, so 3.0 is refused as well as 3.7.
    if (v.is_number_float()) return Fail(why, "expected a whole number, found " + v.dump());
    return Fail(why, "expected an integer, found " + TypeName(v));
  }
  template <class F>
  requires std::is_floating_point_v<F>
  static bool Convert(const nlohmann::json& v, F& out, std::string& why) {
    if (!v.is_number()) return Fail(why, "expected a number, found " + TypeName(v));
    double d = v.get<double>();
    // For a float, 1e39 is finite as a double but above the float maximum (about 3.4e38), so it is
    // refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
      return Fail(why, "value " + v.dump() + " is out of range");
    out = static_cast<F>(d);
    return true;
  }
  static bool Convert(const nlohmann::json& v, std::string& out, std::string& why) {
    if (!v.is_string()) return Fail(why, "expected a text, found " + TypeName(v));
    out = v.get<std::string>();
    return true;
  }
  static bool Convert(const nlohmann::json& v, Vec2& out, std::string& why) {
    float c[2] = {out.x, out.y};
    if (!ReadFloats(v, c, 2, 2, why)) return false;
    out = {c[0], c[1]};
    return true;
  }
  static bool Convert(const nlohmann::json& v, Vec3& out, std::string& why) {
    // Starts from `out` because z is optional: [1, 2] read over (0, 0, 5) gives (1, 2, 5).
    float c[3] = {out.x, out.y, out.z};
    if (!ReadFloats(v, c, 2, 3, why)) return false;
    out = {c[0], c[1], c[2]};
    return true;
  }
  static bool Convert(const nlohmann::json& v, Color& out, std::string& why) {
    if (v.is_string()) {
      if (Color::FromHex(v.get<std::string>().c_str(), out)) return true;
      return Fail(why, "expected a colour like \"#ff8800\", found " + v.dump());
    }
    // Alpha starts at 1, not at `out.a`, so a colour given with three components is opaque
    // whatever the default was.
    float c[4] = {out.r, out.g, out.b, 1.0f};
    if (!ReadFloats(v, c, 3, 4, why)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  template <class T>
  static bool Convert(const nlohmann::json& v, std::vector<T>& out, std::string& why) {
    if (!v.is_array()) return Fail(why, "expected an array, found " + TypeName(v));
    // Filled aside so that one bad item leaves `out` as it was; on success the old contents are
    // replaced, not added to. For integers, [1, "a"] fails with "[1] expected an integer, found a
    // text".
    std::vector<T> tmp;
    tmp.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      T item{};
      std::string inner;
      if (!Convert(v[i], item, inner)) return Fail(why, "[" + std::to_string(i) + "] " + inner);
      tmp.push_back(std::move(item));
    }
    out = std::move(tmp);
    return true;
  }

 private:
  static bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
  }
  // The caller fills `c` with defaults first, as components past `minN` may be absent. `maxN` may
  // be at most 4, the length of the key tables.
  static bool ReadFloats(const nlohmann::json& v, float* c, size_t minN, size_t maxN,
                         std::string& why) {
    if (v.is_object()) {
      static const char* kKeys[4] = {"x", "y", "z", "w"};
      static const char* kColor[4] = {"r", "g", "b", "a"};
      for (size_t i = 0; i < maxN; ++i) {
        // Chosen per component, with the x/y/z/w name winning when both are present.
        const char* k = v.contains(kKeys[i]) ? kKeys[i] : kColor[i];
        if (!v.contains(k)) {
          if (i < minN) return Fail(why, std::string("is missing \"") + kKeys[i] + "\"");
          continue;
        }
        std::string inner;
        if (!Convert(v[k], c[i], inner)) return Fail(why, std::string(k) + ": " + inner);
      }
      return true;
    }
    // This bound on the size also keeps the loop below from writing past `c`.
    if (!v.is_array() || v.size() < minN || v.size() > maxN)
      return Fail(why, "expected " + std::to_string(minN) + " to " + std::to_string(maxN) +
                           " numbers, found " + v.dump());
    for (size_t i = 0; i < v.size(); ++i) {
      std::string inner;
      if (!Convert(v[i], c[i], inner)) return Fail(why, "[" + std::to_string(i) + "] " + inner);
    }
    return true;
  }
  // No leading dot at the root: "radius" there, "items[2].radius" further down.
  std::string Join(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  void ReportAt(const char* key, const std::string& what) const { Report(Join(key), what); }
  void Report(const std::string& path, const std::string& what) const {
    if (errors_) errors_->push_back(file_ + ": " + (path.empty() ? "(root)" : path) + ": " + what);
  }

  const nlohmann::json* j_;
  std::string file_;
  std::vector<std::string>* errors_;
  std::string path_;
};

}  // namespace gumdrop::engine
