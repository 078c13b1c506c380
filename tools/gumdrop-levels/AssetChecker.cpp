/*
 * Gathers JSON assets from the given paths and runs each through the loader or builder for its
 * folder, turning what those report into printable lines. Check first sorts the files by data
 * folder, then points the shared resource store at one folder at a time and calls CheckFile for
 * each distinct resource in it. That order matters: CheckFile knows a resource only by its path
 * relative to the data root set last. Settings and animators are loaded by type, and other assets
 * are built as templates.
 */
#include "AssetChecker.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/GameScenes.h"
#include "gumdrop/engine/AnimatorController.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "pool/PoolerScriptable.h"
#include "system/AdditionalSettings.h"
#include "system/DebugSettings.h"

namespace fs = std::filesystem;

namespace gumdrop::tools {

using engine::Resources;

namespace {

fs::path FindRoot(const fs::path& start) {
  std::error_code ec;
  for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "manifest.json", ec)) return dir;
    // The parent of the top folder is itself, so without this the climb would never end.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

// Compares whole path components, so /a/data2/x is not inside /a/data as a text prefix would
// suggest. Both paths must be canonical, or links and ".." would mislead it.
bool IsInside(const fs::path& file, const fs::path& root) {
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f)
    if (f == file.end() || *f != *r) return false;
  return true;
}

// A settings asset: its problems, as its loader reports them.
using SettingsCheck = std::function<std::vector<std::string>(const std::string& resource)>;

template <class T>
SettingsCheck Through() {
  // The cache is cleared so that the file is loaded afresh. A load can succeed and still have
  // errors, so these are returned either way; a failed load without a message gets a general one,
  // or it would look sound.
  return [](const std::string& resource) {
    Resources::ClearCache();
    if (Resources::Load<T>(resource)) return Resources::LastErrors(resource);
    std::vector<std::string> e = Resources::LastErrors(resource);
    if (e.empty()) e.push_back(resource + ".json: (root): unusable");
    return e;
  };
}

const std::map<std::string, SettingsCheck>& SettingsAssets() {
  static const std::map<std::string, SettingsCheck> m = {
      {system::DebugSettings::kPath, Through<system::DebugSettings>()},
      {system::AdditionalSettings::kPath, Through<system::AdditionalSettings>()},
      {system::WinReward::kPath, Through<system::WinReward>()},
      {pool::PoolerScriptable::kPath, Through<pool::PoolerScriptable>()},
  };
  return m;
}

}  // namespace

bool AssetChecker::Covers(const fs::path& rel) {
  if (rel.empty() || rel.extension() != ".json") return false;
  // Only the first folder counts: Levels/Level_1.json is left out, Blocks/x.json is covered.
  std::string top = rel.begin()->string();
  if (top == "Levels" || top == "schema") return false;
  return rel != "manifest.json";
}

std::vector<std::string> AssetChecker::Check(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  files_ = 0;
  core::RegisterGameTypes();  // component types and asset loaders
  std::map<fs::path, std::vector<std::pair<std::string, std::string>>> byRoot;  // resource, shown
  for (const std::string& arg : paths) {
    std::error_code ec;
    fs::path canon = fs::canonical(fs::path(arg), ec);
    if (ec) continue;  // the level checker reports paths that don't exist
    bool isDir = fs::is_directory(canon, ec);
    fs::path root = FindRoot(isDir ? canon : canon.parent_path());
    if (root.empty()) continue;
    root = fs::canonical(root, ec);
    std::vector<std::pair<fs::path, std::string>> files;
    if (isDir) {
      for (auto it = fs::recursive_directory_iterator(canon, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string shown = arg;
        if (!shown.empty() && shown.back() != '/') shown += '/';
        files.emplace_back(it->path(),
                           shown + it->path().lexically_relative(canon).generic_string());
      }
    } else {
      files.emplace_back(canon, arg);
    }
    std::sort(files.begin(), files.end());
    for (auto& [file, shown] : files) {
      // Resolved again because a walked folder can hold links. One that leads outside is skipped
      // quietly during a walk, but reported when the caller named it.
      fs::path c = fs::canonical(file, ec);
      if (ec || !IsInside(c, root)) {
        if (!isDir)
          out.push_back(shown + ": (root): lies outside the data folder " + root.string());
        continue;
      }
      fs::path rel = c.lexically_relative(root);
      if (!Covers(rel)) continue;
      byRoot[root].emplace_back((rel.parent_path() / rel.stem()).generic_string(), shown);
    }
  }
  for (auto& [root, list] : byRoot) {
    Resources::SetDataRoot(root);
    // A file given twice, say by itself and through its folder, is checked and counted once, under
    // the name that came first.
    std::set<std::string> seen;
    for (auto& [resource, shown] : list)
      if (seen.insert(resource).second) CheckFile(root, resource, shown, out);
  }
  return out;
}

void AssetChecker::CheckFile(const fs::path&, const std::string& resource, const std::string& shown,
                             std::vector<std::string>& out) {
  ++files_;
  // Messages name the file as the loaders do ("<resource>.json"); print the path as given.
  auto rename = [&](std::string line) {
    const std::string own = resource + ".json";
    if (line.compare(0, own.size(), own) == 0) line = shown + line.substr(own.size());
    return line;
  };
  if (engine::Status st = Resources::CheckPath(resource); !st) {
    out.push_back(shown + ": (root): " + st.error());
    return;
  }
  std::string top = resource.substr(0, resource.find('/'));
  if (top == "Scriptable") {
    auto it = SettingsAssets().find(resource);
    // Such a file has still been counted in files_.
    if (it == SettingsAssets().end()) return;  // a settings asset no loader reads
    for (std::string& e : it->second(resource)) out.push_back(rename(e));
    return;
  }
  if (top == "Animations") {
    for (std::string& e : Through<engine::AnimatorController>()(resource)) out.push_back(rename(e));
    return;
  }
  // An object template: build it in a scratch world and collect what the build reported,
  // including sprites and templates it names that the resource store can't find.
  engine::World world;
  Resources::ClearCache();
  // Must exist before the build, as it is what collects the log lines read below.
  engine::LogCapture log;
  auto json = Resources::ReadJson(resource);
  if (!json) {
    out.push_back(rename(json.error()));
    return;
  }
  std::vector<std::string> errors;
  // Gets the shown name directly, so its errors need no rename.
  engine::SceneObject* t = engine::BuildTemplate(world, *json, shown, errors);
  for (const std::string& e : errors) out.push_back(e);
  // The log is consulted only after a build without errors of its own, and only for resource
  // errors.
  if (t && errors.empty()) {
    for (const auto& line : log.Lines())
      if (line.level >= engine::LogLevel::Error && line.category == "Resources")
        out.push_back(shown + ": (template): " + line.text);
  }
}

}  // namespace gumdrop::tools
