// Checks level and goal assets the way the game's loaders read them, plus what the loaders
// take on trust across files: every resource path leads to a file inside the data folder, goal
// indexes lie inside the catalogue, every level has its goals, and the goal kinds a level or the
// catalogue names exist.
//
// Paths given to Check may lie anywhere; each is checked against the data folder it sits in
// (the nearest folder above it holding manifest.json), and references inside files resolve only
// under that folder. Nothing outside it is read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gumdrop::tools {

class LevelChecker {
 public:
  /// Problems found under the given files and folders, one line each, as
  /// "file: json-path: what is wrong". Empty when everything is sound.
  std::vector<std::string> Check(const std::vector<std::string>& paths);

  /// How many asset files the last Check read.
  int FilesChecked() const { return files_; }

 private:
  void CheckRoot(const std::filesystem::path& root, const std::vector<std::filesystem::path>& files,
                 const std::vector<std::string>& display, std::vector<std::string>& out);
  int files_ = 0;
};

}  // namespace gumdrop::tools
