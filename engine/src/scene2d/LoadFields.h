// Reading a component's authored fields in Component::Load: problems are collected through a
// JsonReader and handed back as one text ("size: expected 2 to 2 numbers ...; radius: ...");
// the template builder puts the file and component path in front.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Result.h"

namespace gumdrop::engine {
class Renderable;
}

namespace gumdrop::engine::scene2d_detail {

class LoadFields {
 public:
  explicit LoadFields(const nlohmann::json& json) : reader_(json, "", &errors_) {}

  const JsonReader& r() const { return reader_; }
  bool IsObject() const { return reader_.ExpectObject(); }
  void Error(const char* key, const std::string& what) { reader_.ErrorAt(key, what); }

  /// A sprite path field: a malformed path is a problem; a well-formed path with no sprite
  /// behind it leaves the sprite empty (Resources logs the missing file once), so that a missing
  /// picture does not make a whole template unusable.
  void Sprite(const char* key, std::string& path, const engine::Sprite*& out) {
    if (!reader_.Has(key) || reader_.json()[key].is_null()) return;
    std::string p;
    if (!reader_.Get(key, p)) return;
    if (p.empty()) {
      path.clear();
      out = nullptr;
      return;
    }
    if (Status st = Resources::CheckPath(p); !st) {
      Error(key, st.error());
      return;
    }
    path = p;
    out = Resources::LoadSprite(p).get();  // the World's store keeps it
  }

  /// The component's "enabled" flag.
  void Enabled(Component& c) {
    bool on = c.enabled();
    if (reader_.Get("enabled", on)) c.SetEnabled(on);
  }

  /// Ok when nothing was wrong; otherwise the error lists every problem.
  Status Finish() const {
    if (errors_.empty()) return Status::Ok();
    std::string error;
    for (const std::string& e : errors_) {
      // The reader was made without a file name, so each line starts with ": ".
      std::string line = e.rfind(": ", 0) == 0 ? e.substr(2) : e;
      if (!error.empty()) error += "; ";
      error += line;
    }
    return Status::Fail(error);
  }

 private:
  std::vector<std::string> errors_;
  JsonReader reader_;
};

/// The fields every Renderable has: "color", "sortingLayerName", "sortingOrder", "enabled".
void ReadRenderableFields(LoadFields& f, Renderable& r);

}  // namespace gumdrop::engine::scene2d_detail
