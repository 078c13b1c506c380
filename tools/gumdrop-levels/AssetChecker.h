// Checks the data assets other than levels and goals, the way the game reads them:
//
//   Scriptable/<Name>   the settings assets, through their loaders
//   Animations/...      animator controllers, through their loader
//   anything else       an object template, built through the component factory in a scratch
//                       world: unknown components, bad fields, paths inside the template that
//                       lead nowhere, and sprites or templates it names that don't exist
//
// The JSON Schemas under schema/ and manifest.json are not assets. Paths given may lie anywhere;
// each is checked against the data folder it sits in (the nearest folder above it holding
// manifest.json), and nothing outside that folder is read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gumdrop::tools {

class AssetChecker {
 public:
  /// Problems found under the given files and folders, one line each, as
  /// "file: json-path: what is wrong". Empty when everything is sound.
  std::vector<std::string> Check(const std::vector<std::string>& paths);
  int FilesChecked() const { return files_; }

  /// Whether a data-folder-relative file is this checker's business (not a level or goal asset,
  /// not a schema, not the manifest).
  static bool Covers(const std::filesystem::path& relativeToRoot);

 private:
  void CheckFile(const std::filesystem::path& root, const std::string& resource,
                 const std::string& shown, std::vector<std::string>& out);
  int files_ = 0;
};

}  // namespace gumdrop::tools
