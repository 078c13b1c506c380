/*
 * Turns parsed JSON into level and goal assets for the resource store, and runs the same readers
 * as a check that keeps no asset. Each loader lets a reader fill an empty record and add its
 * problems to the caller's error list, and hands the record over only when that list did not grow.
 * Resource paths are sorted into kinds by exact name, or by a prefix followed by a plain decimal
 * number, and the kind then selects the reader for a check.
 */
#include "level/LevelAssets.h"

#include <charconv>
#include <mutex>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "level/LevelJson.h"
#include "level/TargetJson.h"

namespace gumdrop::level {

namespace {

template <class T, class ReadFn>
std::unique_ptr<T> Strict(const nlohmann::json& json, const std::string& file,
                          std::vector<std::string>& errors, ReadFn read) {
  auto asset = std::make_unique<T>();
  // The list may already hold entries when the loader is called, so only growth counts against
  // this asset: 2 entries before and 3 after drop the record and give null.
  size_t before = errors.size();
  read(engine::JsonReader(json, file, &errors), *asset);
  if (errors.size() != before) return nullptr;
  return asset;
}

// Nine digits at most keep the value within int32_t, the largest being 999999999. "0" and "12"
// pass, while "" and "-1" do not.
bool ParseNumber(std::string_view text, int32_t& out) {
  // Plain decimal only: "Level_01" is not level 1's asset, so it must not pass for one.
  if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
  // from_chars accepts a leading minus sign for a signed type, so the digits are checked first.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

void LevelAssets::Register() {
  // Registers into tables shared by every World: once per process, whichever thread asks first.
  static std::once_flag once;
  // A thread that arrives during the first run waits for it to end, so the four loaders are in
  // place whenever Register returns.
  std::call_once(once, [] {
    using engine::Resources;
    Resources::RegisterLoader<LevelContainer>([](const nlohmann::json& j, const std::string& f,
                                                 std::vector<std::string>& e) {
      return Strict<LevelContainer>(j, f, e, [](const engine::JsonReader& r, LevelContainer& out) {
        // Loading has no use for the list of resource paths, so null goes where Check passes its
        // `refs`.
        LevelJson::Read(r, out, nullptr);
      });
    });
    Resources::RegisterLoader<LevelScriptable>(
        [](const nlohmann::json& j, const std::string& f, std::vector<std::string>& e) {
          return Strict<LevelScriptable>(j, f, e,
                                         [](const engine::JsonReader& r, LevelScriptable& out) {
                                           LevelJson::Read(r, out, nullptr);
                                         });
        });
    Resources::RegisterLoader<targets::TargetEditorScriptable>(
        [](const nlohmann::json& j, const std::string& f, std::vector<std::string>& e) {
          return Strict<targets::TargetEditorScriptable>(
              j, f, e, [](const engine::JsonReader& r, targets::TargetEditorScriptable& out) {
                targets::TargetJson::Read(r, out, nullptr);
              });
        });
    Resources::RegisterLoader<targets::TargetLevel>(
        [](const nlohmann::json& j, const std::string& f, std::vector<std::string>& e) {
          return Strict<targets::TargetLevel>(
              j, f, e, [](const engine::JsonReader& r, targets::TargetLevel& out) {
                targets::TargetJson::Read(r, out, nullptr);
              });
        });
  });
}

// `level` is written only for the two numbered kinds, and may be null. "Levels/Level_12" gives
// LevelContainer and 12.
LevelAssets::Kind LevelAssets::KindOf(const std::string& path, int32_t* level) {
  if (path == LevelScriptable::kPath) return Kind::LevelScriptable;
  if (path == targets::TargetEditorScriptable::kPath) return Kind::GoalCatalogue;
  int32_t n = 0;
  std::string_view p(path);
  // The number is cut out only after the prefix has matched, because substr throws when its start
  // lies beyond the end of a shorter path.
  if (p.substr(0, LevelContainer::kPathPrefix.size()) == LevelContainer::kPathPrefix &&
      ParseNumber(p.substr(LevelContainer::kPathPrefix.size()), n)) {
    if (level) *level = n;
    return Kind::LevelContainer;
  }
  if (p.substr(0, targets::TargetLevel::kPathPrefix.size()) == targets::TargetLevel::kPathPrefix &&
      ParseNumber(p.substr(targets::TargetLevel::kPathPrefix.size()), n)) {
    if (level) *level = n;
    return Kind::LevelGoals;
  }
  return Kind::None;
}

const char* LevelAssets::KindName(Kind kind) {
  switch (kind) {
    case Kind::LevelContainer:
      return "level";
    case Kind::LevelScriptable:
      return "level list";
    case Kind::GoalCatalogue:
      return "goal catalogue";
    case Kind::LevelGoals:
      return "level goals";
    case Kind::None:
      break;
  }
  return "unknown";
}

void LevelAssets::Check(Kind kind, const nlohmann::json& json, const std::string& file,
                        std::vector<std::string>& errors, std::vector<ResourceRef>* refs) {
  // The record read below is thrown away; what remains is whatever the reader added to `errors`
  // and `refs`.
  engine::JsonReader r(json, file, &errors);
  switch (kind) {
    case Kind::LevelContainer: {
      LevelContainer c;
      LevelJson::Read(r, c, refs);
      break;
    }
    case Kind::LevelScriptable: {
      LevelScriptable s;
      LevelJson::Read(r, s, refs);
      break;
    }
    case Kind::GoalCatalogue: {
      targets::TargetEditorScriptable t;
      targets::TargetJson::Read(r, t, refs);
      break;
    }
    case Kind::LevelGoals: {
      targets::TargetLevel t;
      targets::TargetJson::Read(r, t, refs);
      break;
    }
    case Kind::None:
      // Without this entry a caller looking only at `errors` would take an asset nobody read for
      // one without problems.
      r.Error("not a known level or goal asset");
      break;
  }
}

}  // namespace gumdrop::level
