// Reading a game component's fields from an object template: checked types through
// engine::JsonReader, unknown fields reported (a misspelt field would otherwise keep its default
// without a word), sprites by resource path. Problems are gathered and handed back as the one
// error text Component::Load returns.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Result.h"

namespace gumdrop::level {

class TemplateFields {
 public:
  /// `known` lists the component's own fields; "type" and "enabled" are always allowed.
  TemplateFields(const nlohmann::json& json, std::initializer_list<const char*> known)
      : reader_(json, "", &errors_) {
    if (!reader_.ExpectObject()) return;
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (it.key() == "type" || it.key() == "enabled") continue;
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) reader_.ErrorAt(it.key().c_str(), "is not a field of this component");
    }
  }

  const engine::JsonReader& r() const { return reader_; }
  void Error(const char* key, const std::string& what) { reader_.ErrorAt(key, what); }

  /// One sprite path. A malformed path is a problem; a well-formed path whose file is missing
  /// leaves the sprite empty (the resource store logs the missing file once).
  const engine::Sprite* Sprite(const engine::JsonReader& e) {
    std::string p;
    if (!e.As(p) || p.empty()) return nullptr;
    if (engine::Status st = engine::Resources::CheckPath(p); !st) {
      e.Error(st.error());
      return nullptr;
    }
    return engine::Resources::LoadSprite(p).get();  // the World's store keeps it
  }
  /// A list of sprite paths under `key` (missing: left as it is).
  void Sprites(const engine::JsonReader& from, const char* key,
               std::vector<const engine::Sprite*>& out) {
    if (!from.Has(key) || from.json()[key].is_null()) return;
    engine::JsonReader list = from.Child(key);
    if (!list.ExpectArray()) return;
    std::vector<const engine::Sprite*> tmp;
    for (size_t i = 0; i < list.Size(); ++i) tmp.push_back(Sprite(list.Element(i)));
    out = std::move(tmp);
  }

  /// Ok when nothing was wrong; otherwise the error holds every problem, one per line.
  engine::Status Finish() const {
    if (errors_.empty()) return engine::Status::Ok();
    std::string error;
    for (const std::string& e : errors_) {
      if (!error.empty()) error += "; ";
      // The reader was made without a file name: drop the empty "file: " in front.
      error += e.rfind(": ", 0) == 0 ? e.substr(2) : e;
    }
    return engine::Status::Fail(error);
  }

 private:
  std::vector<std::string> errors_;
  engine::JsonReader reader_;
};

}  // namespace gumdrop::level
