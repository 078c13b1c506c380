// gumdrop-levels check [path...]: checks the data assets (levels and goals, settings assets,
// animator controllers, object templates); prints one line per problem as
// "file: json-path: what is wrong" and exits 1 when there is any (0 when all is sound, 2 on a
// usage error). Without paths it checks the game's data folder.
#include <cstdio>
#include <string>
#include <vector>

#include "AssetChecker.h"
#include "LevelChecker.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "check") {
    std::fprintf(stderr, "usage: gumdrop-levels check [path...]\n");
    return 2;
  }
  std::vector<std::string> paths(argv + 2, argv + argc);
  if (paths.empty()) paths.push_back(gumdrop::engine::Resources::DataRoot().string());
  // Problems are printed below, one line each; the log's own copies would only repeat them.
  gumdrop::engine::Log::SetConsoleLevel(gumdrop::engine::LogLevel::Off);
  gumdrop::tools::LevelChecker checker;
  std::vector<std::string> problems = checker.Check(paths);
  gumdrop::tools::AssetChecker assets;
  std::vector<std::string> more = assets.Check(paths);
  problems.insert(problems.end(), more.begin(), more.end());
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  std::fprintf(stderr, "gumdrop-levels: %d files checked, %zu problems\n",
               checker.FilesChecked() + assets.FilesChecked(), problems.size());
  return problems.empty() ? 0 : 1;
}
