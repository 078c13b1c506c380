/*
 * Validates level and goal assets: that each parses, that its fields read without error, and that
 * what it refers to exists. Check turns the arguments into a list of files per data folder, and
 * CheckRoot then points the shared resource store at that folder and takes its files one by one.
 * Each file is sorted by kind, read into the matching structure, and compared with other assets
 * such as the goal catalogue. Readers add field errors to one list and resource references to
 * another; the references are followed last, in one loop for all kinds.
 */
#include "LevelChecker.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "level/LevelAssets.h"
#include "level/LevelContainer.h"
#include "level/LevelJson.h"
#include "level/LevelScriptable.h"
#include "level/ResourceRef.h"
#include "level/TargetJson.h"
#include "level/TargetLevel.h"
#include "targets/TargetFactory.h"

namespace fs = std::filesystem;

namespace gumdrop::tools {

using engine::Resources;
using level::LevelAssets;
using level::ResourceRef;

namespace {

// Goes component by component, so a sibling folder whose name merely starts like the root's isn't
// taken for the root. Both paths must be canonical.
bool IsInside(const fs::path& canonicalFile, const fs::path& canonicalRoot) {
  auto f = canonicalFile.begin();
  for (auto r = canonicalRoot.begin(); r != canonicalRoot.end(); ++r, ++f)
    if (f == canonicalFile.end() || *f != *r) return false;
  return true;
}

/// The nearest folder at or above `start` that holds manifest.json.
fs::path FindRoot(const fs::path& start) {
  std::error_code ec;
  for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "manifest.json", ec)) return dir;
    // At the top folder the parent is the folder itself; stopping here keeps the loop from running
    // forever.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// One data folder's view of the goal catalogue, read once.
struct Catalogue {
  // Set at the first attempt, even a failed one, so a missing catalogue isn't looked for again
  // with every file.
  bool loaded = false;
  // True only when the catalogue was read without errors; value must not be relied on otherwise.
  bool sound = false;
  targets::TargetEditorScriptable value;
};

// Every block kind a level places is stacked from its template "Blocks/<kind>".
void AddBlockRefs(const std::string& file, const std::string& at,
                  const std::vector<level::FieldData>& fields, std::vector<ResourceRef>& refs) {
  auto add = [&](level::SquareTypes kind, const std::string& where) {
    // These two kinds have no block to stack, so no template is asked for.
    if (kind == level::SquareTypes::NONE || kind == level::SquareTypes::EmptySquare) return;
    refs.push_back({ResourceRef::Kind::Template, file, where, level::BlockTemplatePath(kind)});
  };
  for (size_t i = 0; i < fields.size(); ++i)
    for (size_t j = 0; j < fields[i].levelSquares.size(); ++j) {
      const level::SquareBlocks& cell = fields[i].levelSquares[j];
      // Builds the JSON path for the message, such as levelData.fields[0].levelSquares[12].block,
      // so that an error leads to the exact square.
      std::string where =
          at + ".fields[" + std::to_string(i) + "].levelSquares[" + std::to_string(j) + "].";
      add(cell.block, where + "block");
      add(cell.obstacle, where + "obstacle");
      for (size_t k = 0; k < cell.blocks.size(); ++k)
        add(cell.blocks[k].squareType, where + "blocks[" + std::to_string(k) + "].squareType");
    }
}

}  // namespace

std::vector<std::string> LevelChecker::Check(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  files_ = 0;
  // Files grouped by data folder, each with the name to print.
  std::map<fs::path, std::vector<std::pair<fs::path, std::string>>> byRoot;
  for (const std::string& arg : paths) {
    std::error_code ec;
    fs::path canon = fs::canonical(fs::path(arg), ec);
    if (ec) {
      out.push_back(arg + ": (root): no such file or folder");
      continue;
    }
    // A single file starts the search for its data folder from the folder it lies in.
    bool isDir = fs::is_directory(canon, ec);
    fs::path root = FindRoot(isDir ? canon : canon.parent_path());
    if (root.empty()) {
      out.push_back(arg + ": (root): not inside a data folder (no manifest.json in or above it)");
      continue;
    }
    auto& list = byRoot[root];
    if (!isDir) {
      // A file named directly is listed whatever its type; CheckRoot then reports it if it is no
      // level or goal asset. The walk below passes over such files silently.
      list.emplace_back(canon, arg);
      continue;
    }
    // Kept apart from list so that only this argument's files are sorted, as a walk comes in no
    // fixed order; the arguments themselves keep theirs.
    std::vector<std::pair<fs::path, std::string>> found;
    // Directory links are not followed, so a link loop can't make the walk endless.
    for (auto it = fs::recursive_directory_iterator(canon, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      fs::path relToArg = it->path().lexically_relative(canon);
      fs::path relToRoot = it->path().lexically_relative(root);
      // Only the level and goal assets are this tool's business.
      if (relToRoot.begin() == relToRoot.end() || *relToRoot.begin() != "Levels") continue;
      std::string shown = arg;
      if (!shown.empty() && shown.back() != '/') shown += '/';
      found.emplace_back(it->path(), shown + relToArg.generic_string());
    }
    if (ec) out.push_back(arg + ": (root): can't be listed: " + ec.message());
    std::sort(found.begin(), found.end());
    list.insert(list.end(), found.begin(), found.end());
  }
  for (auto& [root, files] : byRoot) {
    std::vector<fs::path> f;
    std::vector<std::string> d;
    // Drops repeats, such as a file also found through its folder. The first shown name stays, and
    // f and d grow together because CheckRoot pairs them by index.
    std::set<fs::path> seen;
    for (auto& [path, shown] : files)
      if (seen.insert(path).second) {
        f.push_back(path);
        d.push_back(shown);
      }
    CheckRoot(root, f, d, out);
  }
  return out;
}

void LevelChecker::CheckRoot(const fs::path& root, const std::vector<fs::path>& files,
                             const std::vector<std::string>& display,
                             std::vector<std::string>& out) {
  // The store is shared and holds one root at a time, so this must come before any Locate or
  // ReadJson below.
  Resources::SetDataRoot(root);
  std::error_code ec;
  const fs::path canonRoot = fs::canonical(root, ec);

  // A resource path leads to a file inside the data folder with one of the extensions.
  auto resolves = [&](const std::string& path, std::initializer_list<std::string_view> exts) {
    auto file = Resources::Locate(path, exts);
    // The located file is resolved once more, so a link that leads out of the data folder counts
    // as not found.
    if (!file) return false;
    std::error_code e;
    fs::path c = fs::canonical(*file, e);
    return !e && IsInside(c, canonRoot);
  };
  // Looks at the folder part only: for Blocks/x it asks whether Blocks exists. A path without a
  // folder counts as existing.
  auto folderExists = [&](const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    std::error_code e;
    return parent.empty() || fs::is_directory(root / parent, e);
  };

  Catalogue catalogue;
  auto getCatalogue = [&]() -> const Catalogue& {
    if (catalogue.loaded) return catalogue;
    catalogue.loaded = true;
    std::string path(targets::TargetEditorScriptable::kPath);
    if (!resolves(path, {".json"})) return catalogue;
    auto json = Resources::ReadJson(path);
    if (!json) return catalogue;
    std::vector<std::string> errors;
    // The null in place of a reference list means the catalogue's own references aren't collected
    // here; they are followed when the catalogue is itself among the files checked.
    targets::TargetJson::Read(engine::JsonReader(*json, path, &errors), catalogue.value, nullptr);
    catalogue.sound = errors.empty();
    return catalogue;
  };
  auto catalogueProblem = [&]() {
    return std::string(targets::TargetEditorScriptable::kPath) + ".json is missing or broken";
  };
  auto goalsExist = [&](int32_t level) {
    return resolves(targets::TargetLevel::PathFor(level), {".json"});
  };
  auto checkTargetName = [&](const engine::JsonReader& at, const targets::TargetContainer& t) {
    const Catalogue& c = getCatalogue();
    // With a broken catalogue every name would seem unknown, so the message says that the check
    // couldn't be made instead of blaming the level.
    if (!c.sound) {
      at.ErrorAt("name", "can't be checked: " + catalogueProblem());
    } else if (!c.value.GetTargetbyName(t.name)) {
      at.ErrorAt("name", "no goal kind named " + Quote(t.name) + " in the catalogue");
    }
  };

  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& shown = display[i];
    std::vector<std::string> errors;
    // Counts before any check, so files refused below are included.
    ++files_;
    fs::path canon = fs::canonical(files[i], ec);
    if (ec || !IsInside(canon, canonRoot)) {
      out.push_back(shown + ": (root): lies outside the data folder " + root.string());
      continue;
    }
    fs::path rel = canon.lexically_relative(canonRoot);
    if (rel.extension() != ".json") {
      out.push_back(shown + ": (root): not a JSON asset");
      continue;
    }
    // Resource paths carry no extension: Levels/Level_5.json becomes Levels/Level_5.
    std::string resource = (rel.parent_path() / rel.stem()).generic_string();
    if (engine::Status st = Resources::CheckPath(resource); !st) {
      out.push_back(shown + ": (root): " + st.error());
      continue;
    }
    // Filled in by KindOf; used below to find the goals that belong to a level asset.
    int32_t number = 0;
    LevelAssets::Kind kind = LevelAssets::KindOf(resource, &number);
    if (kind == LevelAssets::Kind::None) {
      out.push_back(shown +
                    ": (root): not a level or goal asset (expected Levels/Level_<n>, "
                    "Levels/LevelScriptable, Levels/TargetEditorScriptable or "
                    "Levels/Targets/TargetLevel<n>)");
      continue;
    }
    auto json = Resources::ReadJson(resource);
    if (!json) {
      const std::string& e = json.error();
      out.push_back(
          shown + ": (root): " +
          (e.find("not valid JSON") != std::string::npos ? "not valid JSON" : "can't be read"));
      continue;
    }
    // The reader holds a pointer to errors, so whatever is reported through it or its children
    // ends up in this file's list, under the shown name.
    engine::JsonReader r(*json, shown, &errors);
    std::vector<ResourceRef> refs;

    switch (kind) {
      case LevelAssets::Kind::LevelContainer: {
        level::LevelContainer c;
        level::LevelJson::Read(r, c, &refs);
        AddBlockRefs(shown, "levelData", c.levelData.fields, refs);
        if (c.levelData.target)
          checkTargetName(r.Child("levelData").Child("target"), *c.levelData.target);
        // Goals live in an asset of their own, so a level that reads well can still lack them.
        if (!goalsExist(number))
          r.Error("level " + std::to_string(number) + " has no goals (" +
                  targets::TargetLevel::PathFor(number) + ".json is missing)");
        break;
      }
      case LevelAssets::Kind::LevelScriptable: {
        level::LevelScriptable s;
        level::LevelJson::Read(r, s, &refs);
        for (size_t k = 0; k < s.levels.size(); ++k) {
          engine::JsonReader entry = r.Child("levels").Element(k);
          AddBlockRefs(shown, "levels[" + std::to_string(k) + "]", s.levels[k].fields, refs);
          if (s.levels[k].target) checkTargetName(entry.Child("target"), *s.levels[k].target);
          // Entries count from 0 and levels from 1, so levels[0] is level 1.
          int32_t n = static_cast<int32_t>(k + 1);
          // An entry is played only when the level has no asset of its own.
          if (!resolves(level::LevelContainer::PathFor(n), {".json"}) && !goalsExist(n))
            entry.Error("level " + std::to_string(n) + " has no goals (" +
                        targets::TargetLevel::PathFor(n) + ".json is missing)");
        }
        break;
      }
      case LevelAssets::Kind::GoalCatalogue: {
        targets::TargetEditorScriptable t;
        targets::TargetJson::Read(r, t, &refs);
        std::set<std::string> names;
        for (size_t k = 0; k < t.targets.size(); ++k) {
          engine::JsonReader entry = r.Child("targets").Element(k);
          const std::string& name = t.targets[k].name;
          // Unknown names never enter the set, so a name is reported either as unknown or as
          // repeated, not both. The first entry with a name is accepted and later ones are
          // flagged.
          if (!targets::TargetFactory::IsKnownKind(name))
            entry.ErrorAt("name", Quote(name) + " names no goal class");
          else if (!names.insert(name).second)
            entry.ErrorAt("name", Quote(name) + " is already used by an earlier entry");
        }
        break;
      }
      case LevelAssets::Kind::LevelGoals: {
        targets::TargetLevel t;
        targets::TargetJson::Read(r, t, &refs);
        const Catalogue& c = getCatalogue();
        for (size_t k = 0; k < t.targets.size(); ++k) {
          engine::JsonReader type = r.Child("targets").Element(k).Child("targetType");
          // The type is an index into the catalogue: with 3 entries, 0 to 2 name a kind and 3 is
          // reported. The test for zero comes before the cast, which would turn a negative number
          // into a huge one.
          int32_t index = t.targets[k].targetType.type;
          if (!c.sound)
            type.ErrorAt("type", "can't be checked: " + catalogueProblem());
          else if (index >= 0 && static_cast<size_t>(index) >= c.value.targets.size())
            type.ErrorAt("type", "value " + std::to_string(index) +
                                     " names no goal kind (the "
                                     "catalogue has " +
                                     std::to_string(c.value.targets.size()) + ")");
        }
        break;
      }
      case LevelAssets::Kind::None:
        break;
    }

    for (const ResourceRef& ref : refs) {
      std::string where = ref.file + ": " + ref.jsonPath + ": " + Quote(ref.path);
      switch (ref.kind) {
        // One of the two extensions is enough.
        case ResourceRef::Kind::Sprite:
          if (!resolves(ref.path, {".svg", ".png"}))
            errors.push_back(where + " names no sprite (no .svg or .png in the data folder)");
          break;
        case ResourceRef::Kind::Template:
          // A template named in a folder the data folder has not got is not checked.
          if (folderExists(ref.path) && !resolves(ref.path, {".json"}))
            errors.push_back(where + " names no object template in the data folder");
          break;
        case ResourceRef::Kind::GoalCatalogue:
          // Tests first that the path means the catalogue at all, then that the file exists, so a
          // wrong path and a missing file get different messages.
          if (LevelAssets::KindOf(ref.path) != LevelAssets::Kind::GoalCatalogue)
            errors.push_back(where + " is not the goal catalogue (" +
                             std::string(targets::TargetEditorScriptable::kPath) + ")");
          else if (!resolves(ref.path, {".json"}))
            errors.push_back(where + " names no file in the data folder");
          break;
      }
    }
    // Field errors come before those from references, and the files keep the order in which they
    // were given.
    out.insert(out.end(), errors.begin(), errors.end());
  }
}

}  // namespace gumdrop::tools
